#include "export/AnimatedWebp.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace qorin::exporter {

AnimatedWebp::AnimatedWebp(int width, int height, std::optional<float> quality)
    : width_(width), height_(height), quality_(quality) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) return;
  options.anim_params.loop_count = 0;
  // Every frame a key frame would be larger; libwebp picks sub-rectangles
  // that decode to the same canvas.
  encoder_ = WebPAnimEncoderNew(width, height, &options);
}

AnimatedWebp::~AnimatedWebp() {
  if (encoder_) WebPAnimEncoderDelete(encoder_);
}

bool AnimatedWebp::add(const uint8_t* rgba, int startMs, std::string& error) {
  if (!encoder_) {
    error = "the WebP animation encoder could not be made";
    return false;
  }
  WebPConfig config;
  if (!WebPConfigInit(&config)) {
    error = "the WebP encoder could not be set up";
    return false;
  }
  if (quality_) {
    config.lossless = 0;
    config.quality = *quality_;
  } else {
    // Level 1 of libwebp's 0 (fastest) to 9 (smallest) lossless presets: on
    // the demo's monster at 512 x 512 the default setting made a sixth less
    // bytes in three times the time, which a capture of many frames feels.
    WebPConfigLosslessPreset(&config, 1);
    // Keep the colour under fully transparent pixels as it was drawn.
    config.exact = 1;
  }
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) {
    error = "the WebP encoder could not be set up";
    return false;
  }
  picture.width = width_;
  picture.height = height_;
  picture.use_argb = 1;
  bool ok = WebPPictureImportRGBA(&picture, rgba, width_ * 4) &&
            WebPAnimEncoderAdd(encoder_, &picture, startMs, &config);
  if (!ok) error = std::string("WebP: ") + WebPAnimEncoderGetError(encoder_);
  WebPPictureFree(&picture);
  return ok;
}

bool AnimatedWebp::finish(int endMs, std::vector<uint8_t>& bytes, std::string& error) {
  if (!encoder_) {
    error = "the WebP animation encoder could not be made";
    return false;
  }
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(encoder_, nullptr, endMs, nullptr) || !WebPAnimEncoderAssemble(encoder_, &data)) {
    error = std::string("WebP: ") + WebPAnimEncoderGetError(encoder_);
    WebPDataClear(&data);
    return false;
  }
  bytes.assign(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  return true;
}

}  // namespace qorin::exporter
