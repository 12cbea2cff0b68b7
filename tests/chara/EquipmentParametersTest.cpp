// ".eqp" entries and how the worn pieces' entries combine.
#include "CharaFixture.h"
#include "tools/chara/EqpWriter.h"

namespace qorin::test {
namespace {

constexpr const char* kEqpPath = "chara/xls/equipmentParameter/equipmentParameter.eqp";

std::string hex(const EqpFlags& f) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X %02X %02X", f[0], f[1], f[2], f[3], f[4], f[5],
                f[6], f[7]);
  return text;
}

class Eqp : public CharaTest {
 protected:
  void write(const tools::EqpWriter& writer) {
    tools::ArchiveWriter archive;
    archive.addStandard(kEqpPath, writer.bytes());
    use(archive);
  }
  HumanParams wearing(int head, int body, int hands, int legs, int feet) {
    HumanParams p;
    const int sets[5] = {head, body, hands, legs, feet};
    for (int i = 0; i < 5; ++i) p.equipment[i].setId = static_cast<uint16_t>(sets[i]);
    return p;
  }
};

TEST_F(Eqp, EntriesByPresenceMask) {
  tools::EqpWriter writer;
  writer.set(1, tools::eqpBytes(0x1111));
  writer.set(165, tools::eqpBytes(0x2222));    // block 1
  writer.set(1000, tools::eqpBytes(0x3333));   // block 6 (blocks 2 to 5 absent)
  writer.set(10239, tools::eqpBytes(0x4444));  // block 63
  write(writer);
  auto value = [](int setId) -> int64_t {
    const uint8_t* e = eqpEntry(setId);
    if (!e) return -1;
    uint64_t v;
    std::memcpy(&v, e, 8);
    return static_cast<int64_t>(v);
  };
  EXPECT_EQ(value(1), 0x1111);
  EXPECT_EQ(value(0), 0x1111) << "set id 0 is looked up as 1";
  EXPECT_EQ(value(165), 0x2222);
  EXPECT_EQ(value(166), 0);
  EXPECT_EQ(value(1000), 0x3333);
  EXPECT_EQ(value(10239), 0x4444);
  EXPECT_EQ(value(400), -1) << "block 2 not stored";
  EXPECT_EQ(value(10240), -1) << "block 64";
  EXPECT_EQ(value(-1), -1);
}

TEST_F(Eqp, MaskClaimingBlocksPastTheEndGivesNoEntry) {
  tools::ArchiveWriter archive;
  std::vector<uint8_t> bytes = tools::EqpWriter().bytes();
  bytes[1] = 0xFF;  // blocks 8 to 15 claimed, none stored
  archive.addStandard(kEqpPath, bytes);
  use(archive);
  EXPECT_EQ(eqpEntry(8 * 160 + 3), nullptr);
  EXPECT_NE(eqpEntry(3), nullptr);
}

TEST_F(Eqp, MissingFileGivesTheDefaultFlags) {
  useEmpty();
  EXPECT_EQ(eqpEntry(1), nullptr);
  EXPECT_EQ(hex(combineEqp(wearing(1, 2, 3, 4, 5))), "F0 3F 00 3F 70 00 60 00");
}

TEST_F(Eqp, CombineTakesEachSectionFromItsSource) {
  // Pieces whose entries differ in every byte, so each section shows its source.
  tools::EqpWriter writer;
  writer.set(10, tools::eqpBytes(0xA7A6A5A4A3A2A1A0ull));  // head
  writer.set(11, tools::eqpBytes(0xB7B6B5B40700B1B0ull));  // body: u16 at byte 2 = 0x0700 (head, hands own), byte 3 bit 0 set
  writer.set(12, tools::eqpBytes(0xC7C6C5C0C3C2C1C0ull));  // hands (byte 4 = 0xC0: t = 0)
  writer.set(13, tools::eqpBytes(0xD7F6D5D4D3D2D1D0ull));  // legs: byte 6 = 0xF6 (bit 0x20 set: feet own)
  writer.set(14, tools::eqpBytes(0xE2E6E5E4E3E2E1E0ull));  // feet: byte 7 = 0xE2 (u = 1)
  write(writer);
  // t = 0: byte 2 loses 0x18, gains 0x10 when 0x40 was set (0x00 has none).
  EXPECT_EQ(hex(combineEqp(wearing(10, 11, 12, 13, 14))), "A0 A1 00 07 C0 C5 F6 E2");
}

TEST_F(Eqp, BodyCoversOtherSectionsWhenItsBitsAreClear) {
  tools::EqpWriter writer;
  writer.set(20, tools::eqpBytes(0x00D0C5C400001110ull));  // body: bits clear, covers all; byte 6 = 0xD0 (0x20 clear)
  writer.set(21, tools::eqpBytes(0xFFFFFFFFFFFFFFFFull));
  write(writer);
  // Head, hands, legs and (through the legs source) feet all come from the body.
  // byte 4 = 0xC4 (t = 2): byte 2 = 0 has no 0x20. byte 7 = 0x00 (u = 0): byte 6 loses 0x0C.
  EXPECT_EQ(hex(combineEqp(wearing(21, 20, 21, 21, 21))), "10 11 00 00 C4 C5 D0 00");
}

TEST_F(Eqp, TheTwoFixUps) {
  tools::EqpWriter writer;
  // t = 0 with byte 2 bit 0x40: 0x18 cleared, 0x10 set.
  writer.set(30, {0, 0, 0x58, 0x01, 0x00, 0, 0, 0});
  // t = 2 (byte 4 = 0x04) with byte 2 bit 0x20: 0x18 cleared, 0x10 set.
  writer.set(31, {0, 0, 0x28, 0x05, 0x04, 0, 0, 0});
  // u = 2 (byte 7 = 0x04) with byte 6 bit 0x10: 0x0C cleared, 0x08 set.
  writer.set(32, {0, 0, 0, 0, 0, 0, 0x1C, 0x04});
  write(writer);
  // Set id 0 reads the (stored, all-zero) entry of set 1.
  const EqpFlags a = combineEqp(wearing(0, 30, 0, 0, 0));
  EXPECT_EQ(hex(a), "00 00 50 01 00 00 00 00");
  const EqpFlags b = combineEqp(wearing(0, 31, 0, 32, 0));
  EXPECT_EQ(hex(b), "00 00 30 05 04 00 18 04");
}

}  // namespace
}  // namespace qorin::test
