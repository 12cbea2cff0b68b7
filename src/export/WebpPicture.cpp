/*
 * Encodes one RGBA picture as WebP into memory, lossy at the given quality or lossless otherwise.
 * The encoder writes through a memory writer whose bytes are copied out on success.
 */
#include "export/WebpPicture.h"

#include <webp/encode.h>

namespace qorin::exporter {

bool encodeWebpPicture(const uint8_t* rgba, int width, int height, std::optional<float> quality,
                       std::vector<uint8_t>& bytes, std::string& error) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
    error = "the WebP encoder could not be set up";
    return false;
  }
  if (quality) {
    config.quality = *quality;
  } else {
    // The same fast lossless level as the animations (AnimatedWebp).
    WebPConfigLosslessPreset(&config, 1);
    config.exact = 1;
  }
  picture.width = width;
  picture.height = height;
  picture.use_argb = 1;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  // The encode runs only after a successful import; if either fails, bytes is left untouched and
  // the picture's error code is reported.
  const bool ok = WebPPictureImportRGBA(&picture, rgba, width * 4) && WebPEncode(&config, &picture);
  if (ok) bytes.assign(writer.mem, writer.mem + writer.size);
  else error = "WebP: the picture could not be encoded (error " + std::to_string(int(picture.error_code)) + ")";
  // The picture and the writer are freed after success and failure alike.
  WebPPictureFree(&picture);
  WebPMemoryWriterClear(&writer);
  return ok;
}

}  // namespace qorin::exporter
