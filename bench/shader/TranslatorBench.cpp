// The translator on a large shader pair, CPU side only: decoding, translating
// to GLSL and joining the pair's sources. The device does this once per
// shader; the OpenGL compile and link that follow are in bench_gfx.
#include <benchmark/benchmark.h>

#include "LargeShaders.h"
#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderCodec.h"
#include "platform/shader/ShaderDisassembler.h"
#include "platform/shader/ShaderTranslator.h"

namespace {

using namespace qorin;

// Assembled on first call and kept for the whole process, so the benchmarks below time only their
// own stage and never the assembly.
const std::vector<uint32_t>& vertexTokens() {
  static const std::vector<uint32_t> tokens = shader::assembleOrThrow(bench::largeVertexShader());
  return tokens;
}
const std::vector<uint32_t>& pixelTokens() {
  static const std::vector<uint32_t> tokens = shader::assembleOrThrow(bench::largePixelShader());
  return tokens;
}

// Both shaders are translated from scratch in each iteration, and one error string serves both
// calls.
void BM_TranslateLargePair(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    auto vs = shader::translateShader(vertexTokens(), error);
    auto ps = shader::translateShader(pixelTokens(), error);
    if (!vs || !ps) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(vs);
    benchmark::DoNotOptimize(ps);
  }
  // Counts the words of both shaders together.
  state.counters["tokens"] = double(vertexTokens().size() + pixelTokens().size());
}
BENCHMARK(BM_TranslateLargePair)->Unit(benchmark::kMicrosecond);

// Translation runs once before timing, so only linkShaderPair is timed, with a fresh pair in each
// iteration.
void BM_LinkLargePairSources(benchmark::State& state) {
  std::string error;
  auto vs = shader::translateShader(vertexTokens(), error);
  auto ps = shader::translateShader(pixelTokens(), error);
  if (!vs || !ps) {
    state.SkipWithError(error.c_str());
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    shader::LinkedShaderPair pair;
    shader::linkShaderPair(*vs, *ps, pair, error);
    // Keeps the last iteration's combined GLSL length for the counter.
    bytes = pair.vertexSource.size() + pair.fragmentSource.size();
    benchmark::DoNotOptimize(pair);
  }
  state.counters["glsl_bytes"] = double(bytes);
}
BENCHMARK(BM_LinkLargePairSources)->Unit(benchmark::kMicrosecond);

// A round trip: each iteration turns the cached vertex tokens into text and assembles that text
// back, reusing text but starting from a fresh tokens vector.
void BM_DisassembleAndAssembleLargeVertexShader(benchmark::State& state) {
  std::string text, error;
  for (auto _ : state) {
    shader::disassembleTokens(vertexTokens(), text, error);
    std::vector<uint32_t> tokens;
    shader::assembleShader(text, tokens, error);
    benchmark::DoNotOptimize(tokens);
  }
}
BENCHMARK(BM_DisassembleAndAssembleLargeVertexShader)->Unit(benchmark::kMicrosecond);

}  // namespace
