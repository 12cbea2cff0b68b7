/*
 * Keeps one translation per distinct shader bytecode, under an id counted from 1, and the linked
 * programs keyed by those ids. acquire and release count holders per code. When a code's last
 * holder releases it, the code joins a retired list, oldest first, and past kRetainedCodes the
 * oldest retired code is dropped along with every program that uses it.
 */
#include "platform/gfx/GlProgramCache.h"

namespace qorin::gfx {

GlProgramCache::Code GlProgramCache::acquire(std::span<const uint32_t> tokens, std::string& error) {
  // The tokens are copied because the map needs an owned key. Lookup compares bytecode
  // lexicographically.
  std::vector<uint32_t> bytecode(tokens.begin(), tokens.end());
  auto found = codes_.find(bytecode);
  if (found == codes_.end()) {
    auto translated = shader::translateShader(tokens, error);
    // A refused translation leaves the cache and nextId_ unchanged and returns id 0.
    if (!translated) return {};
    Entry entry;
    entry.id = nextId_++;
    entry.translated = std::move(translated);
    found = codes_.emplace(std::move(bytecode), std::move(entry)).first;
    // std::map iterators stay valid across other inserts and erases, so byId_ can hold them until
    // that entry is erased.
    byId_.emplace(found->second.id, found);
  }
  Entry& entry = found->second;
  ++entry.holders;
  // Reusing a retired code removes it from retired_ in constant time through its stored position.
  if (entry.retired) {
    retired_.erase(entry.retiredAt);
    entry.retired = false;
  }
  return {entry.id, entry.translated};
}

void GlProgramCache::release(uint64_t id) {
  auto found = byId_.find(id);
  if (found == byId_.end()) return;
  Entry& entry = found->second->second;
  // Unknown ids, including 0, are ignored. The holders==0 test keeps a repeated release from
  // wrapping the count.
  if (entry.holders == 0 || --entry.holders > 0) return;
  entry.retiredAt = retired_.insert(retired_.end(), id);
  entry.retired = true;
  while (retired_.size() > kRetainedCodes) drop(byId_.at(retired_.front()));
}

void GlProgramCache::drop(Codes::iterator code) {
  const uint64_t id = code->second.id;
  // Every program using this code as either stage goes. A program of 0 marks a failed link and has
  // nothing to delete.
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->first.vertexCode == id || it->first.pixelCode == id) {
      if (it->second.program) glDeleteProgram(it->second.program);
      it = programs_.erase(it);
    } else {
      ++it;
    }
  }
  if (code->second.retired) retired_.erase(code->second.retiredAt);
  byId_.erase(id);
  // The code entry is erased last, because its iterator becomes invalid once erased.
  codes_.erase(code);
}

GlProgram* GlProgramCache::findProgram(const ProgramKey& key) {
  auto found = programs_.find(key);
  return found == programs_.end() ? nullptr : &found->second;
}

GlProgram& GlProgramCache::addProgram(const ProgramKey& key, GlProgram program) {
  return programs_.insert_or_assign(key, std::move(program)).first->second;
}

void GlProgramCache::deleteAllPrograms() {
  for (auto& [key, program] : programs_) {
    if (program.program) glDeleteProgram(program.program);
  }
  programs_.clear();
}

}  // namespace qorin::gfx
