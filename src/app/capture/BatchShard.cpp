/*
 * Works out which shard a run takes: from --shard, else a Kubernetes job index, else a Slurm
 * array, stopping at the first present. Each path parses its numbers with count and ends in
 * checked, which refuses an index not below the total. shard is reset first, so it keeps index 0
 * and count 1 on every failure and when no source is present.
 */
#include "app/capture/BatchShard.h"

namespace qorin::app {

namespace {

// A decimal count without sign or spaces, below a million million.
std::optional<size_t> count(const std::string& text) {
  // The cap of 12 digits keeps the value below 10^12, so stoull cannot overflow; signs, spaces and
  // empty text are refused before it.
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return size_t(std::stoull(text));
}

bool checked(size_t index, size_t total, const char* what, BatchShard& shard, std::string& error) {
  // A total of 0 fails here, so neither --shard K/0 nor a Slurm count of 0 reaches the modulo in
  // takes.
  if (total == 0 || index >= total) {
    error = std::string(what) + ": the shard " + std::to_string(index) + " is not below the count " +
            std::to_string(total);
    return false;
  }
  shard.index = index;
  shard.count = total;
  return true;
}

}  // namespace

bool chooseBatchShard(const std::string& shardOption, std::optional<size_t> shardsOption,
                      const EnvironmentLookup& environment, BatchShard& shard, std::string& error) {
  shard = BatchShard{};
  if (shardsOption && *shardsOption == 0) {
    error = "--shards needs the Job's completions, 1 or more, not 0";
    return false;
  }
  if (!shardOption.empty()) {
    const size_t slash = shardOption.find('/');
    // Without a '/' both parts are none, and so are empty or non-numeric parts, as in "3/" or
    // "/4".
    const auto index = slash == std::string::npos ? std::nullopt : count(shardOption.substr(0, slash));
    const auto total = slash == std::string::npos ? std::nullopt : count(shardOption.substr(slash + 1));
    if (!index || !total) {
      error = "--shard needs K/N, such as 0/4";
      return false;
    }
    shard.source = "--shard";
    return checked(*index, *total, "--shard", shard, error);
  }
  if (const auto job = environment("JOB_COMPLETION_INDEX")) {
    const auto index = count(*job);
    if (!index) {
      error = "JOB_COMPLETION_INDEX is not a number: " + *job;
      return false;
    }
    // The Kubernetes index gives no total, so --shards has to supply it.
    if (!shardsOption) {
      error = "JOB_COMPLETION_INDEX is set (a Kubernetes Indexed Job): give --shards N, N the Job's completions";
      return false;
    }
    shard.source = "JOB_COMPLETION_INDEX";
    return checked(*index, *shardsOption, "JOB_COMPLETION_INDEX", shard, error);
  }
  if (const auto task = environment("SLURM_ARRAY_TASK_ID")) {
    const auto id = count(*task);
    const auto taskCount = environment("SLURM_ARRAY_TASK_COUNT");
    const auto total = taskCount ? count(*taskCount) : std::nullopt;
    const auto minText = environment("SLURM_ARRAY_TASK_MIN");
    const auto stepText = environment("SLURM_ARRAY_TASK_STEP");
    // A missing _MIN or _STEP defaults to 0 or 1: an array counted from 0 in steps of 1.
    const auto first = minText ? count(*minText) : std::optional<size_t>(0);
    const auto step = stepText ? count(*stepText) : std::optional<size_t>(1);
    // The shard is (id - min) / step. Example: min 10, step 5, id 20 gives shard 2. An id below
    // min, or off the step, fails.
    if (!id || !total || !first || !step || *step == 0 || *id < *first || (*id - *first) % *step != 0) {
      error = "SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_COUNT (and _MIN, _STEP when set) do not give a task";
      return false;
    }
    shard.source = "SLURM_ARRAY_TASK_ID";
    return checked((*id - *first) / *step, *total, "SLURM_ARRAY_TASK_ID", shard, error);
  }
  // --shards alone, without a job index, has nothing to pair with.
  if (shardsOption) {
    error = "--shards goes with a Kubernetes Indexed Job (JOB_COMPLETION_INDEX); use --shard K/N otherwise";
    return false;
  }
  // Nothing given: the reset default, 0/1, takes every item.
  return true;
}

}  // namespace qorin::app
