/* A library with a small block of thread-local storage in the general
   dynamic model: loaded with dlopen, each thread's block is allocated with
   malloc on its first use, as the OpenGL and X drivers' blocks are. */
__thread char smallBlock[48];

char* touchSmallBlock(void) {
  smallBlock[0]++;
  return smallBlock;
}
