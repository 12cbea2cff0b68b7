// Many pictures in one run. Each character gets a fresh frame; the device,
// the archive's indexes and the shader packages serve them all. Pictures go
// through the checked writer, so a full disk is a failure named in
// failures.tsv and never a cut file; a stopped run resumes by skipping the
// pictures that are there and whole.
#include "app/commands/RenderBatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/capture/BatchList.h"
#include "app/capture/BatchProgress.h"
#include "app/capture/BatchShard.h"
#include "app/capture/PictureFormat.h"
#include "app/capture/StopSignals.h"
#include "app/capture/Supersample.h"
#include "app/capture/WholePicture.h"
#include "app/commands/AnimationChoice.h"
#include "app/commands/CharacterArguments.h"
#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "archive/GameArchive.h"
#include "app/commands/FileWarnings.h"
#include "app/commands/RenderPicture.h"
#include "app/shell/GameFolder.h"
#include "app/shell/OrbitCamera.h"
#include "platform/core/AtomicFile.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "resource/FileProblems.h"
#include "sheets/DataSheet.h"
#include "chara/SelectionSheet.h"

namespace qorin::app {

namespace {

// 2 when at least one item failed; 1 when the run ended before drawing (bad options, unreadable
// list or folder, no device).
constexpr int kSomeFailed = 2;
constexpr int kNothingRan = 1;
// A list file larger than this is no list of characters.
constexpr std::uintmax_t kMaxListBytes = 64u << 20;

// Prints with the render prefix and returns kNothingRan, so each early exit of runRenderBatch is
// one line.
int fail(const std::string& message) {
  std::fprintf(stderr, "qorinview render: %s\n", message.c_str());
  return kNothingRan;
}

// Options shared by every item, checked once in runRenderBatch before any item is drawn; quality
// and background stay empty unless given.
struct BatchSettings {
  PictureSize size;
  PictureFormat format = PictureFormat::Png;
  std::optional<float> quality;
  bool transparent = false;
  std::optional<uint32_t> background;
  std::string animation;
  float time = 0.0f;
  OrbitCamera camera;
};

// A selection sheet by its option's name or the sheet's own.
struct BatchSheet {
  // Also becomes the item's kind, so renderItem passes it on as --enpc, --bnpc, --mount or
  // --minion.
  const char* option;
  SelectionSheet sheet;
};
// The four sheets --sheet accepts; findBatchSheet matches either the option name or the sheet name
// of an entry.
constexpr BatchSheet kBatchSheets[] = {
    {"enpc", SelectionSheet::ENpcBase},
    {"bnpc", SelectionSheet::BNpcBase},
    {"mount", SelectionSheet::Mount},
    {"minion", SelectionSheet::Companion},
};

// Case-insensitive whole-string match, option name first, then sheet name: mount and MOUNT both
// find the Mount entry, while an empty or partial name such as mou finds nothing, because the
// four-iterator std::equal also compares lengths.
const BatchSheet* findBatchSheet(const std::string& name) {
  auto same = [](const std::string& a, const char* b) {
    return std::equal(a.begin(), a.end(), b, b + std::strlen(b),
                      [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
  };
  for (const BatchSheet& s : kBatchSheets)
    if (same(name, s.option) || same(name, selectionSheetName(s.sheet))) return &s;
  return nullptr;
}

// Every row of the sheet that chooses a character, named by its row.
bool sheetItems(const BatchSheet& selection, std::vector<BatchItem>& items, std::string& error) {
  std::vector<uint32_t> rows;
  const char* sheet = selectionSheetName(selection.sheet);
  if (!listSheetRows(sheet, rows)) {
    error = std::string("cannot read sheet ") + sheet;
    return false;
  }
  for (uint32_t row : rows) {
    // Rows that choose no character are left out silently; each kept row becomes an item whose
    // name and argument are both its row number, appended after whatever items already holds.
    if (!choiceFromSheetRow(selection.sheet, row)) continue;
    items.push_back(BatchItem{std::to_string(row), selection.option, std::to_string(row), 0, ""});
  }
  return true;
}

// The list from a file, or from standard input for "-".
bool readListFile(const std::string& path, std::vector<BatchItem>& items, std::string& error) {
  const bool standardInput = path == "-";
  const std::string shown = standardInput ? "from standard input" : path;
  std::ifstream file;
  if (!standardInput) {
    std::error_code ec;
    // The size is checked twice: file_size rejects a large file before reading, and the running
    // total below rejects standard input or a file that grows while it is read.
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes > kMaxListBytes) {
      error = ec ? "cannot read the list " + path + ": " + ec.message()
                 : "the list " + path + " is larger than 64 MiB";
      return false;
    }
    file.open(path, std::ios::binary);
  }
  std::istream& in = standardInput ? std::cin : file;
  std::string text;
  char block[65536];
  // Reads 64 KiB blocks; the gcount test keeps the last partial block, whose short read sets
  // failbit and would otherwise end the loop before it is appended.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    text.append(block, size_t(in.gcount()));
    if (text.size() > kMaxListBytes) {
      error = "the list " + shown + " is larger than 64 MiB";
      return false;
    }
  }
  // Only bad() is an error: eof and fail are the normal end of the reads above.
  if (in.bad()) {
    error = "cannot read the list " + shown;
    return false;
  }
  // items is replaced, not appended to, by what parseBatchList makes of the text.
  items = parseBatchList(text);
  return true;
}

// The failures file, one line "NAME<TAB>REASON" a failure, each line one
// append so shards sharing the folder do not tear each other's lines.
class FailureFile {
 public:
  // The file is opened lazily on the first add, so a run with no failures makes no failures.tsv,
  // and a failed open is tried again on the next add.
  explicit FailureFile(std::string path) : path_(std::move(path)) {}
  ~FailureFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  void add(const std::string& name, std::string reason) {
    // Tabs and line breaks in the reason become spaces, so each failure stays one two-column line.
    std::replace_if(reason.begin(), reason.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    // O_APPEND puts every write at the current end even when another process appends to the same
    // file.
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const std::string line = name + "\t" + reason + "\n";
    // The whole line goes out in one write call; a short count is handled like an error.
    const ssize_t written = fd_ < 0 ? -1 : ::write(fd_, line.data(), line.size());
    if (written != ssize_t(line.size())) {
      // The line goes to stderr instead, so no failure goes unsaid.
      const char* why = written < 0 ? std::strerror(errno) : "cut short";
      std::fprintf(stderr, "qorinview render: cannot write %s (%s): %s\t%s\n", path_.c_str(), why, name.c_str(),
                   reason.c_str());
      ++onStderr_;
    } else {
      ++inFile_;
    }
  }
  // Where the failures were told: "see DIR/failures.tsv", "listed above"
  // when none could go into the file, or both.
  std::string where() const {
    if (onStderr_ == 0) return "see " + path_;
    if (inFile_ == 0) return "listed above (" + path_ + " could not be written)";
    // With 2 lines in the file and 1 on stderr this reads: see DIR/failures.tsv and the 1 listed
    // above.
    return "see " + path_ + " and the " + std::to_string(onStderr_) + " listed above";
  }

 private:
  std::string path_;
  int fd_ = -1;
  size_t inFile_ = 0, onStderr_ = 0;
};

// The game files that failed since `from`, as a reason's tail.
std::string newFileProblems(size_t from) {
  std::string text;
  const auto& records = fileProblems();
  // At most three records from index from on are named, then ", ..." when more follow: 5 new
  // records give three entries and ", ...", none give an empty string.
  for (size_t i = from; i < records.size() && i < from + 3; ++i)
    text += (text.empty() ? "" : ", ") + records[i].path + " " + fileProblemName(records[i].problem);
  if (records.size() > from + 3) text += ", ...";
  return text;
}

// Draws one character into path; false with the reason.
bool renderItem(const BatchItem& item, const BatchSettings& settings, const std::string& path, std::string& reason) {
  // A problem found while reading the list fails the item before any option parsing or drawing.
  if (!item.problem.empty()) {
    reason = item.problem;
    return false;
  }
  // Each item is parsed as the command line ARGUMENT --KIND through the same character options
  // single render uses, so a list row selects as render would; a parse error becomes the reason.
  CLI::App cli;
  CharacterOptions options;
  addCharacterOptions(cli, options);
  try {
    cli.parse(std::vector<std::string>{item.argument, "--" + item.kind});
  } catch (const CLI::ParseError& e) {
    reason = std::string("--") + item.kind + " " + item.argument + ": " + e.what();
    return false;
  }
  CharacterArguments character;
  if (!readCharacterOptions(options, character, reason) || !applyCharacterSelection(options, character, reason))
    return false;

  // Records added after this count belong to this character, and name the files when the frame
  // draws nothing.
  const size_t problemsBefore = fileProblems().size();
  CharacterChoice choice = chooseCharacter(character);
  FrameInputs inputs;
  inputs.showing = true;
  inputs.choice = &choice;
  inputs.camera.yaw = settings.camera.yaw;
  // Pitch and distance are clamped to the orbit camera's limits, as runRender does for one
  // character.
  inputs.camera.pitch = std::clamp(settings.camera.pitch, -kPitchLimit, kPitchLimit);
  inputs.camera.distance = std::clamp(settings.camera.distance, kMinDistance, kMaxDistance);
  inputs.animation = settings.animation;
  inputs.time = settings.time;
  inputs.viewWidth = settings.size.width;
  inputs.viewHeight = settings.size.height;
  inputs.transparentBackground = settings.transparent;
  inputs.background = settings.background;
  // A fresh FrameContext per item, released on every return after renderFrame, so nothing of one
  // character carries into the next.
  FrameContext frame;
  const uint64_t drawsBefore = renderDevice()->counters().draws;
  const FrameResult result = renderFrame(frame, inputs);
  // As render says it of one character: an animation it has not loaded fails
  // the character instead of drawing its idle.
  if (!settings.animation.empty() && frame.currentCharacter() &&
      !hasAnimation(*frame.currentCharacter(), settings.animation, reason)) {
    frame.release();
    return false;
  }
  // Whether anything was drawn is judged by the device's draw counter rising across renderFrame.
  const bool drew = renderDevice()->counters().draws > drawsBefore;
  std::vector<uint8_t> rgba;
  // The picture is read back only when something was drawn; the frame's coverage is passed only
  // for --transparent, and the background falls back to the viewer's colour.
  const bool read = drew && presentedPicture(settings.size, settings.transparent ? &result.coverage : nullptr,
                                             settings.background.value_or(kFrameBackgroundColour), rgba, reason);
  frame.release();
  // No draws is reported ahead of a read failure, with up to three newly failed game files in the
  // reason.
  if (!drew) {
    const std::string files = newFileProblems(problemsBefore);
    reason = "nothing of the character could be drawn" + (files.empty() ? "" : " (" + files + ")");
    return false;
  }
  if (!read) return false;
  std::vector<uint8_t> bytes;
  // Encoding comes first; either failure leaves its reason, and the picture is written only
  // through writeFileAtomically.
  return encodePicture(settings.format, settings.size, rgba, settings.transparent, settings.quality, bytes, reason) &&
         writeFileAtomically(path, bytes, reason);
}

// done counts every item the loop reached, drawn, skipped or failed, for the progress bar and the
// stop message.
struct Tally {
  size_t rendered = 0, skipped = 0, failed = 0;
  size_t done() const { return rendered + skipped + failed; }
};

}  // namespace

// Scans the raw arguments before any parsing, because runRender calls it to choose between two
// different option sets; both --batch X and --batch=X forms are caught.
bool isBatchRender(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "--batch" || a == "--sheet" || a.rfind("--batch=", 0) == 0 || a.rfind("--sheet=", 0) == 0;
  });
}

// The order is options, list file, game folder, sheet rows, output folder and its write test, then
// the device, so a bad option or folder fails before any device is made or picture drawn.
int runRenderBatch(const std::vector<std::string>& args) {
  CLI::App cli{"Draw many characters headless in one run, one picture each", "qorinview render"};
  std::string game, listPath, sheetName, outDir, sizeText = "1024x1024", format = "png", shardText, backgroundText;
  size_t shards = 0;
  float quality = 0.0f;
  int supersample = 0;
  BatchSettings settings;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  CLI::Option* listOption = cli.add_option(
      "--batch", listPath, "a file of lines NAME<TAB>KIND<TAB>ARGUMENT (as qorin-demo --characters); - for stdin");
  CLI::Option* sheetOption = cli.add_option(
      "--sheet", sheetName, "every row that chooses a character of ENpcBase, BNpcBase, Mount or Companion "
                            "(or enpc, bnpc, mount, minion)");
  listOption->excludes(sheetOption);
  cli.add_option("--out-dir", outDir, "the folder of the pictures (made when missing), NAME.png, .webp or .gif")
      ->required();
  cli.add_option("--size", sizeText, "WxH of each picture (default 1024x1024, at most 8192 a side)");
  cli.add_option("--format", format, "png (default), webp (lossless unless --quality) or gif");
  CLI::Option* qualityOption = cli.add_option("--quality", quality, "lossy WebP pictures of this quality, 0 to 100");
  cli.add_flag("--transparent", settings.transparent, "background alpha 0 where no character covers it");
  cli.add_option("--background", backgroundText, "RRGGBB: the background colour (default the viewer's, C0ECE0)");
  CLI::Option* supersampleOption =
      cli.add_option("--supersample", supersample,
                     "draw each picture at N times its size and reduce it (default 2 up to 512x512, then 1024x1024)");
  cli.add_option("--anim", settings.animation, "the animation to play (default: the idle animations)");
  cli.add_option("--time", settings.time, "seconds into the animation (default 0)");
  cli.add_option("--yaw", settings.camera.yaw, "camera yaw in radians (default 0)");
  cli.add_option("--pitch", settings.camera.pitch, "camera pitch in radians, kept within +-1.55 (default 0)");
  cli.add_option("--distance", settings.camera.distance, "camera distance, kept within 0.2 to 400 (default 2)");
  cli.add_option("--shard", shardText, "K/N: take items K, K+N, K+2N, ... (0-based)");
  CLI::Option* shardsOption =
      cli.add_option("--shards", shards, "N shards of a Kubernetes Indexed Job (K from JOB_COMPLETION_INDEX)");
  // Help returns 0 and any other parse code becomes kNothingRan, so batch exit codes stay 0, 1, 2
  // or a signal code.
  if (int code = parseCommandLine(cli, args); code >= 0) return code == 0 ? 0 : kNothingRan;

  const std::optional<PictureSize> size = parseSize(sizeText);
  if (!size) return fail("--size needs WxH, each 1 to " + std::to_string(kMaxPictureSide));
  settings.size = *size;
  const std::optional<PictureFormat> pictureFormat = pictureFormatNamed(format);
  if (!pictureFormat) return fail("--format needs png, webp or gif");
  settings.format = *pictureFormat;
  // --quality counts only when given and only for WebP; the negated range test also rejects NaN.
  if (qualityOption->count() > 0) {
    if (settings.format != PictureFormat::Webp) return fail("--quality is for --format webp");
    if (!(quality >= 0.0f && quality <= 100.0f)) return fail("--quality needs 0 to 100");
    settings.quality = quality;
  }
  if (settings.transparent && settings.format == PictureFormat::Gif)
    return fail("--transparent needs PNG or WebP pictures, not a GIF");
  // The assignment in the condition stores the parsed colour; an unparsable text leaves background
  // empty and fails the run.
  if (!backgroundText.empty() && !(settings.background = parseBackground(backgroundText)))
    return fail("--background needs RRGGBB, six hexadecimal digits such as 202020");
  // NaN or infinity in the time or any camera value is rejected before it reaches a frame.
  for (float value : {settings.time, settings.camera.yaw, settings.camera.pitch, settings.camera.distance})
    if (!std::isfinite(value)) return fail("--time, --yaw, --pitch and --distance need finite numbers");
  BatchShard shard;
  std::string error;
  BackBufferSize backBuffer;
  // The fourth argument is true here where runRender passes frames > 0, so batch pictures take the
  // multi-frame default back buffer.
  if (!chooseBackBuffer(size->width, size->height,
                        supersampleOption->count() > 0 ? std::optional<int>(supersample) : std::nullopt, true,
                        backBuffer, error))
    return fail(error);
  // An empty environment variable is reported as unset.
  const EnvironmentLookup environment = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
  };
  if (!chooseBatchShard(shardText, shardsOption->count() > 0 ? std::optional<size_t>(shards) : std::nullopt,
                        environment, shard, error))
    return fail(error);
  const BatchSheet* selection = nullptr;
  if (sheetOption->count() > 0 && !(selection = findBatchSheet(sheetName)))
    return fail("--sheet needs ENpcBase, BNpcBase, Mount or Companion (or enpc, bnpc, mount, minion)");

  std::vector<BatchItem> items;
  if (listOption->count() > 0 && !readListFile(listPath, items, error)) return fail(error);
  if (!useGameFolderForRun(game)) return kNothingRan;
  std::string version;
  if (!checkGameVersion(version)) return fail("not a valid game folder (no version file or bench program in it)");
  // Sheet rows are listed only after the game folder is set and checked, since the sheet is read
  // from it.
  if (selection && !sheetItems(*selection, items, error)) return fail(error);
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  // create_directories leaves an existing folder alone; the is_directory test catches a path that
  // exists as a file.
  if (ec || !std::filesystem::is_directory(outDir))
    return fail("cannot make the folder " + outDir + (ec ? ": " + ec.message() : ""));
  // A folder the pictures cannot go into fails the run before any is drawn.
  if (!checkFolderWritable(outDir, error)) return fail(error);
  // A device that cannot take the back-buffer size is released before the run fails.
  if (createDevice(nullptr) != 1) return fail("no device can be made: " + deviceFailureReason());
  if (gfx::FAILED(renderDevice()->ResizeBackBuffer(backBuffer.width, backBuffer.height))) {
    releaseDevice();
    return fail("the device cannot draw " + std::to_string(backBuffer.width) + " x " +
                std::to_string(backBuffer.height) + " frames");
  }

  const std::filesystem::path folder(outDir);
  const std::string failuresPath = (folder / "failures.tsv").string();
  // A whole run starts a fresh failures file; shards share one and append.
  if (shard.count == 1) std::filesystem::remove(failuresPath, ec);
  FailureFile failures(failuresPath);

  // Indexes of the items this shard takes, in list order; their count is the total in the progress
  // bar and the summary.
  std::vector<size_t> taken;
  for (size_t i = 0; i < items.size(); ++i)
    if (shard.takes(i)) taken.push_back(i);
  // The bar is redrawn in place ("\r", then erase to the end of the line).
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto since = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
  // The time spent on items drawn (or failed at) in this run, for the rate.
  double drawSeconds = 0.0;
  Tally tally;
  if (terminal) std::fprintf(stderr, "%s", batchProgressLine(0, taken.size(), 0, 0.0).c_str());
  // Stop signals are checked only at the top of each item, so SIGINT or SIGTERM lets the current
  // picture finish first.
  const StopSignals stop;
  for (size_t index : taken) {
    if (stop.received()) break;
    const BatchItem& item = items[index];
    // Items whose names give the same stem share one path, so a later one finds the earlier
    // picture and is skipped.
    const std::string path = (folder / (batchFileStem(item.name) + pictureExtension(settings.format))).string();
    std::string reason;
    // An existing whole picture is skipped, which is how a stopped run resumes; an item with a
    // list problem is never skipped and fails again on every run.
    if (item.problem.empty() && isWholePictureFile(path, settings.format)) {
      ++tally.skipped;
    } else {
      const auto itemStart = Clock::now();
      // A long run outlives a game update: files replaced, cut or removed
      // since the last item are read afresh (a stat of each file read so far).
      reloadArchiveIfFilesChanged();
      if (renderItem(item, settings, path, reason)) {
        ++tally.rendered;
      } else {
        ++tally.failed;
        failures.add(item.name, reason);
      }
      // Skipped items add no time, and rendered plus failed is passed with it as the count of
      // timed items.
      drawSeconds += since(itemStart);
    }
    if (terminal)
      std::fprintf(stderr, "\r%s\x1b[K",
                   batchProgressLine(tally.done(), taken.size(), tally.rendered + tally.failed, drawSeconds).c_str());
  }
  if (terminal) std::fprintf(stderr, "\n");
  releaseDevice();
  // The files any character needed and could not use, once each, as render
  // names them.
  printFileWarnings("render");

  std::string shardNote;
  // For example shard 1 of 4 over 10 items adds " (shard 1/4 of 10)"; a whole run adds nothing.
  if (shard.count > 1)
    shardNote = " (shard " + std::to_string(shard.index) + "/" + std::to_string(shard.count) + " of " +
                 std::to_string(items.size()) + ")";
  std::printf("%zu rendered, %zu already there, %zu failed, of %zu%s in %.1f s\n", tally.rendered, tally.skipped,
              tally.failed, taken.size(), shardNote.c_str(), since(start));
  std::fflush(stdout);
  // A stop returns 128 plus the signal number, so SIGINT (2) gives 130 and SIGTERM (15) gives 143,
  // even when some items also failed.
  if (const int signal = stop.received()) {
    std::fprintf(stderr, "qorinview render: stopped by %s after %zu of %zu; run it again to go on\n",
                 StopSignals::name(signal), tally.done(), taken.size());
    if (tally.failed > 0)
      std::fprintf(stderr, "qorinview render: %zu failed; %s\n", tally.failed, failures.where().c_str());
    return 128 + signal;
  }
  // Failures are reported after the summary, pointing at wherever FailureFile managed to put them.
  if (tally.failed > 0) {
    std::fprintf(stderr, "qorinview render: %zu failed; %s\n", tally.failed, failures.where().c_str());
    return kSomeFailed;
  }
  return 0;
}

}  // namespace qorin::app
