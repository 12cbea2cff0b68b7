// leak-check-small-tls LIBRARY: loads the small thread-local library, uses its
// block in 300 threads and runs a leak check while they live.
//
// The sanitizer runtime of clang 14 takes a dynamic thread-local block that
// starts 16 bytes past a page boundary for a glibc 2.19 block and reads its
// bounds from the 16 bytes before it; since glibc 2.25 those are the
// allocator's own chunk header, and a block of 48 bytes or less that is a
// fresh thread's first allocation of its size starts exactly there. The leak
// checker then scans a range made of the header's bits, and its tracer dies
// ("Tracer caught signal 11"). That is what ended a window test once after it
// had passed: the X and OpenGL drivers run threads with such blocks. The test
// runs set intercept_tls_get_addr=0, so no dynamic block is recorded, and this
// program shows they do: it dies at the leak check without it.
#include <dlfcn.h>
#include <pthread.h>
#include <sanitizer/lsan_interface.h>

#include <cstdio>

namespace {

constexpr int kThreads = 300;
char* (*touch)() = nullptr;
pthread_barrier_t gate;

void* worker(void*) {
  touch();
  pthread_barrier_wait(&gate);  // every block made
  pthread_barrier_wait(&gate);  // the check done
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: leak-check-small-tls LIBRARY\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW);
  if (!library) {
    std::fprintf(stderr, "leak-check-small-tls: %s\n", dlerror());
    return 2;
  }
  touch = reinterpret_cast<char* (*)()>(dlsym(library, "touchSmallBlock"));
  pthread_barrier_init(&gate, nullptr, kThreads + 1);
  pthread_t threads[kThreads];
  for (pthread_t& t : threads) pthread_create(&t, nullptr, worker, nullptr);
  pthread_barrier_wait(&gate);
  std::fprintf(stderr,
               "leak-check-small-tls: a leak check with %d small dynamic thread-local blocks (a crash in the leak "
               "checker's tracer here means ASAN_OPTIONS lacks intercept_tls_get_addr=0)\n",
               kThreads);
  __lsan_do_leak_check();
  pthread_barrier_wait(&gate);
  for (pthread_t& t : threads) pthread_join(t, nullptr);
  std::printf("leak check survived %d small dynamic thread-local blocks\n", kThreads);
  return 0;
}
