/*
 * Reads a ".shpk" package through its parsed layout and feeds a device from it: parse sizes the
 * per-shader caches and the material block, and the get functions then make each shader lazily
 * from its blob's bytecode. Node choice works on keyValues_, which resetSwitch fills with the
 * file's defaults and setSwitch overrides; findSwitch scores every node against that state and
 * memoises the answer in choices_, and getShaderPair turns the chosen node and a phase into shader
 * numbers. The select and upload functions then bind those shaders, their constants from the
 * shader stores and their textures. Packages live in a per-context cache keyed by the archive hash
 * of their short name.
 */
#include "resource/CQorinShaderPack.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "archive/ArchiveHash.h"
#include "platform/core/ProcessContext.h"
#include "platform/core/Trace.h"
#include "platform/gfx/DeviceCheck.h"
#include "resource/FileProblems.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"

namespace qorin {

using namespace gfx;

CQorinShaderPack::~CQorinShaderPack() { CQorinShaderPack::release(); }

// Releases every device shader made so far and drops all parsed state, including the remembered
// node choices, before the base frees the bytes.
void CQorinShaderPack::release() {
  for (auto* s : vertexShaders_)
    if (s) s->Release();
  for (auto* s : pixelShaders_)
    if (s) s->Release();
  vertexShaders_.clear();
  pixelShaders_.clear();
  keyValues_.clear();
  materialBlock_.clear();
  materialBlockSize_ = 0;
  choices_.clear();
  layout_ = shpk::Layout{};
  CQorinBuffer::release();
}

// The shader vectors start as nulls sized to the counts so the get functions can index them and
// create lazily. The material block is rounded up to whole floats, so a 10-byte block takes 3
// floats. Old key values and choices are dropped because the new layout's keys may differ.
void CQorinShaderPack::parse() {
  layout_ = shpk::parseLayout(bytes());
  vertexShaders_.assign(layout_.vertexCount, nullptr);
  pixelShaders_.assign(layout_.pixelCount, nullptr);
  materialBlockSize_ = layout_.materialBlockSize;
  materialBlock_.assign((materialBlockSize_ + 3) / 4, 0.0f);
  keyValues_.clear();
  choices_.clear();
}

// The returned pointer points into the file bytes, so it stays valid only while they are held; an
// offset past the end or a string without a terminator gives "" instead.
const char* CQorinShaderPack::stringAt(uint32_t offset) const {
  const ByteView file = bytes();
  const uint64_t at = uint64_t(layout_.stringArea) + offset;
  if (at >= file.size() || !file.hasTerminatedString(at)) return "";
  return file.cstring(at).data();
}

// Entry numbers run over vertex then pixel entries. The prefix skips leading bytes of the blob
// that are not bytecode, and a blob shorter than its prefix gives no tokens.
std::vector<uint32_t> CQorinShaderPack::blobTokens(uint32_t entry, uint32_t prefix) const {
  const auto& e = layout_.entries[entry];
  const ByteView file = bytes();
  const uint64_t start = uint64_t(layout_.blobArea) + e.blobOffset + prefix;
  if (start >= file.size() || e.blobSize < prefix) return {};
  // The tokens end with the blob or, for a damaged blob, with the file.
  const uint64_t size = std::min<uint64_t>(e.blobSize - prefix, file.size() - start);
  // Bytecode is whole words from a word offset; a blob elsewhere is damaged.
  if (start % 4) return {};
  // A trailing part word is dropped, so a clipped size of 10 bytes yields 2 tokens.
  std::vector<uint32_t> tokens(size_t(size / 4));
  for (size_t i = 0; i < tokens.size(); ++i) tokens[i] = file.u32(size_t(start) + i * 4);
  return tokens;
}

std::vector<uint32_t> CQorinShaderPack::vertexShaderTokens(int32_t number) const {
  if (!hasData() || number < 0 || uint32_t(number) >= layout_.vertexCount) return {};
  return blobTokens(uint32_t(number), shpk::kVertexBlobPrefix);
}

std::vector<uint32_t> CQorinShaderPack::pixelShaderTokens(int32_t number) const {
  if (!hasData() || number < 0 || uint32_t(number) >= layout_.pixelCount) return {};
  // Pixel blobs follow the vertex entries and have no prefix to skip.
  return blobTokens(layout_.vertexCount + uint32_t(number), 0);
}

VertexShader* CQorinShaderPack::getVertexShader(int32_t number) {
  if (!hasData() || number < 0 || uint32_t(number) >= layout_.vertexCount) return nullptr;
  // A null slot means not yet made or a failed creation, so a failure is tried again on the next
  // call; without a device nothing is cached.
  if (!vertexShaders_[number]) {
    const auto& e = layout_.entries[number];
    Device* device = resourceDevice();
    if (!device) return nullptr;
    debugTrace("SetVertexShader[%d] Size: %d\r\n", number, e.blobSize);
    VertexShader* made = nullptr;
    HRESULT hr = device->CreateVertexShader(vertexShaderTokens(number), &made);
    checkDeviceCall(hr, "CreateVertexShader Loaded");
    vertexShaders_[number] = made;
  }
  return vertexShaders_[number];
}

PixelShader* CQorinShaderPack::getPixelShader(int32_t number) {
  if (!hasData() || number < 0 || uint32_t(number) >= layout_.pixelCount) return nullptr;
  // Same lazy creation as getVertexShader, for entry vertexCount + number.
  if (!pixelShaders_[number]) {
    const uint32_t entry = layout_.vertexCount + number;
    const auto& e = layout_.entries[entry];
    Device* device = resourceDevice();
    if (!device) return nullptr;
    debugTrace("CreatePixelShader[%d] Size: %d\r\n", number, e.blobSize);
    PixelShader* made = nullptr;
    HRESULT hr = device->CreatePixelShader(pixelShaderTokens(number), &made);
    if (FAILED(hr)) debugTrace("FAILED CreatePixelShader Error: %08X\r\n", hr);
    pixelShaders_[number] = made;
  }
  return pixelShaders_[number];
}

uint32_t CQorinShaderPack::entryConstantCount(uint32_t entry) const {
  return entry < layout_.entries.size() ? layout_.entries[entry].constantCount : 0;
}
uint32_t CQorinShaderPack::entrySamplerCount(uint32_t entry) const {
  return entry < layout_.entries.size() ? layout_.entries[entry].samplerCount : 0;
}
// Constant records for an entry lie one after another from recordsAt, each kResourceSize bytes.
shpk::Resource CQorinShaderPack::entryConstant(uint32_t entry, uint32_t i) const {
  if (i >= entryConstantCount(entry)) return {};
  return shpk::Layout::resource(bytes(), layout_.entries[entry].recordsAt + size_t(i) * shpk::kResourceSize);
}
shpk::Resource CQorinShaderPack::entrySampler(uint32_t entry, uint32_t i) const {
  if (i >= entrySamplerCount(entry)) return {};
  const auto& e = layout_.entries[entry];
  // Sampler records follow the entry's constant records, hence the offset of constantCount + i
  // records.
  return shpk::Layout::resource(bytes(), e.recordsAt + (size_t(e.constantCount) + i) * shpk::kResourceSize);
}

// ---------------------------------------------------------------------------
// Key state and node choice

void CQorinShaderPack::resetSwitch() {
  // Each key's default value is the word 4 bytes into its record, read over the four key tables in
  // order, so word positions match the order setSwitch walks. Two fixed extra words are appended
  // after the tables.
  if (!hasData()) return;
  debugTraceA("resetSwitch\r\n");
  const ByteView file = bytes();
  keyValues_.clear();
  keyValues_.reserve(layout_.keyWords());
  for (int t = 0; t < 4; ++t)
    for (uint32_t k = 0; k < layout_.keyCounts[t]; ++k)
      keyValues_.push_back(file.u32(layout_.keyTablesAt[t] + size_t(k) * shpk::kKeySize + 4));
  keyValues_.push_back(shpk::kExtraKeyDefaults[0]);
  keyValues_.push_back(shpk::kExtraKeyDefaults[1]);
}

// A key id found in no table changes nothing. Only the table words can be set here; the two extra
// words keep their defaults. An empty state is filled first so the word index is valid.
void CQorinShaderPack::setSwitch(uint32_t keyId, uint32_t value) {
  if (!hasData()) return;
  if (keyValues_.empty()) resetSwitch();
  const ByteView file = bytes();
  uint32_t word = 0;
  for (int t = 0; t < 4; ++t)
    for (uint32_t k = 0; k < layout_.keyCounts[t]; ++k, ++word)
      if (file.u32(layout_.keyTablesAt[t] + size_t(k) * shpk::kKeySize) == keyId) {
        keyValues_[word] = value;
        return;
      }
}

// FNV-1a over the words, so equal key states hash alike for the choices_ map.
size_t CQorinShaderPack::StateHash::operator()(const std::vector<uint32_t>& v) const {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t w : v) h = (h ^ w) * 1099511628211ull;
  return static_cast<size_t>(h);
}

// Counts differing words per node, scaled by 4. The start score of words * 100 is above any real
// score whenever words > 0, so the first node always replaces it. For example, with 5 words, a
// node differing in 2 scores 8. The strict < keeps the earlier node on a tie. With no nodes, node
// 0 is returned, not exact.
CQorinShaderPack::Choice CQorinShaderPack::scan() const {
  const ByteView file = bytes();
  const uint32_t words = layout_.keyWords();
  Choice best{0, words * 100, false};
  for (uint32_t i = 0; i < layout_.nodesAt.size(); ++i) {
    const shpk::Node node = layout_.node(file, i);
    uint32_t differing = 0;
    for (uint32_t k = 0; k < words; ++k)
      if (node.keyValue(k) != keyValues_[k]) ++differing;
    const uint32_t score = differing * 4;
    // A perfect match ends the scan at once; with zero key words the first node matches.
    if (score == 0) return Choice{i, 0, true};
    if (score < best.score) best = Choice{i, score, false};
  }
  return best;
}

uint32_t CQorinShaderPack::findSwitchScan() {
  if (!hasData()) return 0;
  if (keyValues_.empty()) resetSwitch();
  const Choice c = scan();
  if (c.exact) debugTraceA("findSwitch: match %d\r\n", c.node);
  else debugTraceA("findSwitch: no match near %d(unmatch:%d)\r\n", c.node, c.score);
  return c.node;
}

uint32_t CQorinShaderPack::findSwitch() {
  if (!rememberChoices_) return findSwitchScan();
  if (!hasData()) return 0;
  if (keyValues_.empty()) resetSwitch();
  // The map key is a copy of the current state, so later setSwitch calls don't alter stored
  // entries.
  auto it = choices_.find(keyValues_);
  if (it == choices_.end()) it = choices_.emplace(keyValues_, scan()).first;
  const Choice& c = it->second;
  if (c.exact) debugTraceA("findSwitch: match %d\r\n", c.node);
  else debugTraceA("findSwitch: no match near %d(unmatch:%d)\r\n", c.node, c.score);
  return c.node;
}

void CQorinShaderPack::getShaderPair(uint32_t node, uint32_t phase, uint32_t& vertexShader,
                                     uint32_t& pixelShader) const {
  if (!hasData() || node >= layout_.nodesAt.size()) return;
  const shpk::Node record = layout_.node(bytes(), node);
  const uint32_t passes = record.passCount();
  if (passes == 0) return;
  // The last pass is the default both for a phase beyond kPhaseCount and for a negative or
  // too-large pass index. With 3 passes and index -1, pass 2 is used.
  uint32_t pass = passes - 1;
  if (phase < shpk::kPhaseCount) {
    const int8_t index = record.passForPhase(phase);
    // A pass number the node doesn't have is taken as its last pass.
    if (index >= 0 && uint32_t(index) < passes) pass = uint32_t(index);
  }
  const shpk::Node::Pass chosen = record.pass(pass);
  vertexShader = chosen.vertexShader;
  pixelShader = chosen.pixelShader;
}

// ---------------------------------------------------------------------------
// Shaders and constants

void CQorinShaderPack::selectVertexShader(int32_t number) {
  if (!hasData()) return;
  // A negative number means the package default. The number is recorded as current even with no
  // device, so a later upload with -1 uses it.
  if (number < 0) number = defaultVertexShader_;
  currentVertexShader_ = number;
  if (Device* device = resourceDevice()) device->SetVertexShader(getVertexShader(number));
}

void CQorinShaderPack::selectPixelShader(int32_t number) {
  if (!hasData()) return;
  if (number < 0) number = defaultPixelShader_;
  currentPixelShader_ = number;
  if (Device* device = resourceDevice()) device->SetPixelShader(getPixelShader(number));
}

void CQorinShaderPack::uploadConstants(uint32_t entry, bool vertex) {
  Device* device = resourceDevice();
  // The static scratch buffer is reused across calls and shaders rather than allocated each time.
  static std::vector<float> buffer;
  const uint32_t count = entryConstantCount(entry);
  for (uint32_t i = 0; i < count; ++i) {
    const shpk::Resource r = entryConstant(entry, i);
    const char* name = stringAt(r.nameOffset);
    const std::vector<float>* value = findShaderConstant(r.id);
    if (!value) {
      if (vertex)
        debugTrace("not found:VertexShaderConstant id:%08X %hs c%d-%d\r\n", r.id, name, r.reg, r.count);
      else
        debugTrace("not found:PixelShaderTexture id:%08X %hs c%d-%d\r\n", r.id, name, r.reg, r.count);
      continue;
    }
    // A stored value shorter than the shader asks for gives its part and zeros.
    const size_t wanted = size_t(r.count) * 4;
    // At least four floats are kept so the trace below can read buffer[0..3] even for a zero
    // count. For count 2 and a stored value of 5 floats, 8 floats are sent: 5 copied and 3 zeros.
    buffer.assign(std::max<size_t>(wanted, 4), 0.0f);
    std::copy_n(value->begin(), std::min(wanted, value->size()), buffer.begin());
    HRESULT hr = D3D_OK;
    if (vertex) {
      if (device) hr = device->SetVertexShaderConstantF(r.reg, buffer.data(), r.count);
      debugTrace("VertexShaderConstant id:%08X %hs c%d-%d %d %d %d %d \r\n", r.id, name, r.reg, r.count,
                 static_cast<int>(buffer[0] * 10000), static_cast<int>(buffer[1] * 10000),
                 static_cast<int>(buffer[2] * 10000), static_cast<int>(buffer[3] * 10000));
      if (FAILED(hr)) debugTrace("FAILED SetVertexShaderConstantF c%d-%d Error: %08X\r\n", r.reg, r.count, hr);
    } else {
      if (device) hr = device->SetPixelShaderConstantF(r.reg, buffer.data(), r.count);
      debugTrace("SetPixelShaderConstantF id:%08X %hs c%d-%d\r\n", r.id, name, r.reg, r.count);
      if (FAILED(hr)) debugTrace("FAILED SetPixelShaderConstantF c%d-%d Error: %08X\r\n", r.reg, r.count, hr);
    }
  }
}

void CQorinShaderPack::uploadVertexConstants(int32_t number) {
  if (!hasData()) return;
  if (number < 0) number = currentVertexShader_;
  if (number < 0 || uint32_t(number) >= layout_.vertexCount) return;
  uploadConstants(uint32_t(number), true);
}

void CQorinShaderPack::uploadPixelConstants(int32_t number) {
  if (!hasData()) return;
  if (number < 0) number = currentPixelShader_;
  if (number < 0 || uint32_t(number) >= layout_.pixelCount) return;
  // Pixel entries follow the vertex entries in the record order, so the entry is offset by the
  // vertex count.
  const uint32_t entry = layout_.vertexCount + uint32_t(number);
  uploadConstants(entry, false);
  Device* device = resourceDevice();
  const uint32_t samplers = entrySamplerCount(entry);
  for (uint32_t i = 0; i < samplers; ++i) {
    const shpk::Resource r = entrySampler(entry, i);
    const char* name = stringAt(r.nameOffset);
    BaseTexture* texture = nullptr;
    if (!findShaderTexture(r.id, texture)) {
      debugTrace("not found:PixelShaderTexture id:%08X %hs s%d\r\n", r.id, name, r.reg);
      continue;
    }
    debugTrace("PixelShaderTexture id:%08X %hs s%d\r\n", r.id, name, r.reg);
    // Each bound texture gets linear magnification and minification filtering on its sampler
    // register.
    if (device) {
      device->SetTexture(r.reg, texture);
      device->SetSamplerState(r.reg, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
      device->SetSamplerState(r.reg, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
  }
}

void CQorinShaderPack::setMaterialValue(uint32_t id, const void* bytes, uint32_t size) {
  if (!hasData() || !bytes) return;
  const ByteView file = this->bytes();
  // Every parameter sharing the id is written, not only the first. A parameter whose offset is
  // past the block is skipped, and the copy is clipped to the block end: with a 32-byte block,
  // offset 28 and size 16 copy 4 bytes.
  for (uint32_t i = 0; i < layout_.materialParamCount; ++i) {
    const shpk::Layout::MaterialParam param = layout_.materialParam(file, i);
    if (param.id != id) continue;
    const uint32_t offset = param.offset;
    if (offset >= materialBlockSize_) continue;
    const size_t n = std::min<size_t>(size, materialBlockSize_ - offset);
    std::memcpy(reinterpret_cast<uint8_t*>(materialBlock_.data()) + offset, bytes, n);
  }
}

// size is set even when the block is empty and null is returned.
const uint8_t* CQorinShaderPack::getMaterialParameters(uint32_t& size) const {
  size = materialBlockSize_;
  return materialBlock_.empty() ? nullptr : reinterpret_cast<const uint8_t*>(materialBlock_.data());
}

// ---------------------------------------------------------------------------
// The package cache

namespace {
struct ShaderPackCache {
  static constexpr bool kGameData = true;
  std::unordered_map<uint32_t, std::unique_ptr<CQorinShaderPack>> packs;
};
// The cache belongs to the current process context, so each context keeps its own packages.
std::unordered_map<uint32_t, std::unique_ptr<CQorinShaderPack>>& packCache() {
  return currentContext().get<ShaderPackCache>().packs;
}
}  // namespace

CQorinShaderPack* getShaderPack(const char* name) {
  // A null name is treated as an empty name for both the hash and the path.
  if (!name) name = "";
  const uint32_t key = archiveHash(name, static_cast<int>(std::strlen(name)));
  auto& cache = packCache();
  auto it = cache.find(key);
  if (it != cache.end()) {
    // A package that failed is named again for each character that asks
    // for it, as its load would have.
    if (!it->second->hasData() || !it->second->parsedIntact()) {
      const std::string path = std::string("shader/shpk/") + name;
      if (const FileProblemRecord* known = knownFileProblem(path)) noteFileProblem(path, known->problem);
    }
    return it->second.get();
  }
  // A package is cached even when its load fails, so the lookup above returns that same object
  // next time.
  auto pack = std::make_unique<CQorinShaderPack>();
  pack->load(std::string("shader/shpk/") + name);
  pack->setPackName(name);
  return cache.emplace(key, std::move(pack)).first->second.get();
}

}  // namespace qorin
