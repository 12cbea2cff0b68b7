/*
 * Turns the character options' text into one CharacterArguments. addCharacterOptions registers the
 * four kind options and the selection options on a CLI11 app. After parsing, readCharacterOptions
 * checks that exactly one was given and parses it: the parsers throw ArgumentError, and it catches
 * that and returns the message. A selection-dialog choice is only marked at that point;
 * applyCharacterSelection fills in its kind and block later, once the game folder is set.
 */
#include "app/commands/CharacterArguments.h"

#include <optional>
#include <string_view>
#include <vector>

#include "chara/CQorinCharactor.h"

namespace qorin::app {

namespace {

// Thrown only by the parsers below and caught in readCharacterOptions, so it never leaves this
// file.
struct ArgumentError {
  std::string message;
};

// Empty parts are kept: "a,,b" gives three parts and "" gives one empty part. The result is never
// empty, so callers may always read fields[0].
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// A decimal number of at most `limit`; nothing for anything else.
std::optional<uint32_t> number(std::string_view text, uint32_t limit) {
  // More than 10 digits is rejected before summing. The largest 10-digit value, 9999999999, fits
  // in 64 bits, so the sum cannot overflow. Empty text, signs and spaces are rejected.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
  }
  // For example, "65536" with limit 0xFFFF gives nothing.
  if (value > limit) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// Returns -1 for any character that is not a hex digit, and the callers check for it.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "SLOT=SET:VARIANT:STAIN" items after the first comma-separated field.
void parsePieces(const std::vector<std::string_view>& fields, int slotCount, EquipmentEntry* equipment) {
  // Starts at 1 because field 0 is the kind's own value: the hex bytes or the id.
  for (size_t i = 1; i < fields.size(); ++i) {
    const std::string item(fields[i]);
    const size_t eq = fields[i].find('=');
    if (eq == std::string_view::npos) throw ArgumentError{"expected SLOT=SET:VARIANT:STAIN, got \"" + item + "\""};
    // The slot is limited to 0 to slotCount - 1. Its error is reported before a wrong count of
    // colon-separated values. A later item for the same slot overwrites an earlier one.
    const auto slot = number(fields[i].substr(0, eq), uint32_t(slotCount - 1));
    const auto values = split(fields[i].substr(eq + 1), ':');
    if (!slot) throw ArgumentError{"slot must be 0 to " + std::to_string(slotCount - 1) + " in \"" + item + "\""};
    if (values.size() != 3) throw ArgumentError{"expected SLOT=SET:VARIANT:STAIN, got \"" + item + "\""};
    const auto set = number(values[0], 0xFFFF), variant = number(values[1], 0xFF), stain = number(values[2], 0xFF);
    if (!set || !variant || !stain)
      throw ArgumentError{"SET must be 0 to 65535, VARIANT and STAIN 0 to 255 in \"" + item + "\""};
    // The slot's limit in number() keeps this index inside the equipment array's slotCount
    // entries.
    equipment[*slot] = {static_cast<uint16_t>(*set), static_cast<uint8_t>(*variant), static_cast<uint8_t>(*stain)};
  }
}

HumanParams parseHuman(std::string_view text) {
  HumanParams block;
  const auto fields = split(text, ',');
  // fields[0] must be exactly 52 characters. Anything after the first comma is left to
  // parsePieces.
  if (fields[0].size() != 2 * kCustomizeCount)
    throw ArgumentError{"--human needs the 26 customize bytes as 52 hex digits"};
  for (int i = 0; i < kCustomizeCount; ++i) {
    const int hi = hexDigit(fields[0][2 * i]), lo = hexDigit(fields[0][2 * i + 1]);
    if (hi < 0 || lo < 0) throw ArgumentError{"--human needs the 26 customize bytes as 52 hex digits"};
    // Two hex digits make one byte. "7F" gives 7 * 16 + 15 = 127.
    block.customize[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  parsePieces(fields, kHumanVariantSlots, block.equipment);
  return block;
}

DemihumanParams parseDemihuman(std::string_view text) {
  DemihumanParams block;
  const auto fields = split(text, ',');
  const auto id = number(fields[0], 0xFFFF);
  if (!id) throw ArgumentError{"--demihuman needs an id of 0 to 65535"};
  block.demihumanId = static_cast<uint16_t>(*id);
  // A demihuman takes pieces for slots 0 to 4.
  parsePieces(fields, 5, block.equipment);
  return block;
}

MonsterParams parseBody(std::string_view text, const char* option) {
  const auto values = split(text, ':');
  const std::string usage = std::string(option) + " needs ID:BODY:VARIANT[:STAIN]";
  if (values.size() != 3 && values.size() != 4) throw ArgumentError{usage};
  const auto id = number(values[0], 0xFFFF), body = number(values[1], 0xFFFF), variant = number(values[2], 0xFF);
  // STAIN is optional and becomes 0 when only three values are given.
  const auto stain = values.size() == 4 ? number(values[3], 0xFF) : std::optional<uint32_t>(0);
  // A value that is not decimal or is out of range gets the usage message with the ranges added.
  if (!id || !body || !variant || !stain) throw ArgumentError{usage + " (ID, BODY 0 to 65535; VARIANT, STAIN 0 to 255)"};
  MonsterParams block;
  block.modelId = static_cast<uint16_t>(*id);
  block.bodyId = static_cast<uint16_t>(*body);
  block.variant = static_cast<uint8_t>(*variant);
  block.stain = static_cast<uint8_t>(*stain);
  return block;
}

}  // namespace

void addCharacterOptions(CLI::App& cli, CharacterOptions& options) {
  options.humanOption =
      cli.add_option("--human", options.human, "HEX[,SLOT=SET:VARIANT:STAIN...]: 52 hex digits, slots 0 to 9");
  options.demihumanOption =
      cli.add_option("--demihuman", options.demihuman, "ID[,SLOT=SET:VARIANT:STAIN...]: slots 0 to 4");
  options.monsterOption = cli.add_option("--monster", options.monster, "ID:BODY:VARIANT[:STAIN]");
  options.weaponOption = cli.add_option("--weapon", options.weapon, "ID:BODY:VARIANT[:STAIN]");
  ui::addSelectionOptions(cli, options.selection);
}

bool readCharacterOptions(const CharacterOptions& options, CharacterArguments& out, std::string& error) {
  const bool h = options.humanOption->count() > 0, d = options.demihumanOption->count() > 0;
  const bool m = options.monsterOption->count() > 0, w = options.weaponOption->count() > 0;
  const int chosen = options.selection.given();
  // The count of given selection options joins the sum. --human with --enpc gives 2 and fails, and
  // no option at all gives 0 and fails.
  if (int(h) + int(d) + int(m) + int(w) + chosen != 1) {
    error = "give exactly one of --human, --demihuman, --monster, --weapon, --enpc, --bnpc, --mount, --minion";
    return false;
  }
  if (chosen) {
    // out is reset so no earlier values remain. kind stays kKindNone until applyCharacterSelection
    // fills it.
    out = CharacterArguments{};
    out.fromSelection = true;
    return true;
  }
  try {
    // After the check, exactly one of h, d, m and w is true. A parser that throws leaves both the
    // block and the kind unassigned.
    if (h) out.human = parseHuman(options.human), out.kind = kKindHuman;
    if (d) out.demihuman = parseDemihuman(options.demihuman), out.kind = kKindDemihuman;
    if (m) out.body = parseBody(options.monster, "--monster"), out.kind = kKindMonster;
    if (w) out.body = parseBody(options.weapon, "--weapon"), out.kind = kKindWeapon;
  } catch (const ArgumentError& e) {
    error = e.message;
    return false;
  }
  return true;
}

bool applyCharacterSelection(const CharacterOptions& options, CharacterArguments& out, std::string& error) {
  // Kind options were already fully parsed, so only a dialog choice needs work here.
  if (!out.fromSelection) return true;
  ui::SelectionOutcome outcome;
  if (!ui::applySelectionOptions(options.selection, outcome, error)) return false;
  const CharacterChoice& choice = outcome.choice;
  out.kind = choice.kind;
  switch (out.kind) {
    case kKindHuman: out.human = choice.human; break;
    case kKindDemihuman: out.demihuman = choice.demihuman; break;
    case kKindMonster: out.body = choice.monster; break;
    case kKindWeapon: out.body = choice.weapon; break;
    default:
      // Any other kind, kKindNone included, is an error. The outcome's own reason is used when it
      // gives one.
      error = outcome.nothingBecause.empty() ? "that row chooses no character" : outcome.nothingBecause;
      return false;
  }
  return true;
}

}  // namespace qorin::app
