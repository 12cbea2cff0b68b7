#pragma once
// The names file "BattleNpcName.txt": which "BNpcName" row names each
// "BNpcBase" row. Each line is a comment (first character '/') or a pair
// "a=b" (or "a,b"): battle character row a, name row b, both decimal, with
// spaces or tabs around them and any run of '=' and ',' between them. Lines
// end in CR LF, CR or LF; a last line without its end counts too. Lines of
// any other form, and pairs whose numbers do not fit (a beyond the table,
// b above 65,535), are skipped.
#include <cstdint>
#include <string_view>
#include <vector>

namespace qorin::ui {

constexpr const char* kBattleNpcNameFile = "BattleNpcName.txt";

struct NamePair {
  uint32_t battleRow = 0;
  uint32_t nameRow = 0;
};

// The pair lines of the text, in order.
std::vector<NamePair> parseBattleNpcNames(std::string_view text);

// The name row of every battle row 0 to endRow: the identity, then each pair
// (a > 0) in order sets entry a to b and the entries after it to the
// following name rows (b + 1, b + 2, ...; after b = 0 the name rows entry a
// had and its successors), wrapping at 16 bits.
std::vector<uint16_t> battleNameTable(uint32_t endRow, const std::vector<NamePair>& pairs);

// The table from the names file in the current directory (the identity when
// it cannot be read).
std::vector<uint16_t> loadBattleNameTable(uint32_t endRow);

}  // namespace qorin::ui
