#pragma once
// Which part of a batch this run takes: items K, K+N, K+2N, ... (0-based).
// --shard K/N says so; without it a job engine's environment may: a
// Kubernetes Indexed Job gives JOB_COMPLETION_INDEX (N from --shards), a Slurm
// array SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_COUNT (with
// SLURM_ARRAY_TASK_MIN and SLURM_ARRAY_TASK_STEP when the array does not
// start at 0 or steps). Otherwise the run takes everything (0/1).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace qorin::app {

struct BatchShard {
  size_t index = 0;
  size_t count = 1;
  // Where K and N came from, for the summary: "", "--shard",
  // "JOB_COMPLETION_INDEX" or "SLURM_ARRAY_TASK_ID".
  std::string source;

  bool takes(size_t item) const { return item % count == index; }
};

// The environment as the shard sees it (getenv in the program).
using EnvironmentLookup = std::function<std::optional<std::string>(const char*)>;

// shardOption: the text of --shard ("" when not given); shardsOption: --shards
// (none when not given). False with a one-line message for a malformed or
// inconsistent choice.
bool chooseBatchShard(const std::string& shardOption, std::optional<size_t> shardsOption,
                      const EnvironmentLookup& environment, BatchShard& shard, std::string& error);

}  // namespace qorin::app
