#pragma once
// qorinview render --batch LIST|- | --sheet NAME --out-dir DIR [--size WxH]
//   [--format png|webp|gif] [--supersample N] [--shard K/N | --shards N] and
// the camera, animation, --transparent and --background options of render:
// one picture a character, all drawn on one device from one archive.
#include <string>
#include <vector>

namespace qorin::app {

// Whether the arguments ask for a batch (--batch or --sheet).
bool isBatchRender(const std::vector<std::string>& args);
// Exit code: 0 when every character taken succeeded (or was there already),
// 2 when some failed (each has a line in DIR/failures.tsv), 1 when nothing
// could run, 130 or 143 when SIGINT or SIGTERM stopped it after a picture.
int runRenderBatch(const std::vector<std::string>& args);

}  // namespace qorin::app
