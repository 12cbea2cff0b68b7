// The describe command, run as the user runs it on the sample game.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/chara/SampleGame.h"

namespace qorin::test {
namespace {

// The sample game is written once for the whole suite into a shared TempDir, and every test only
// reads it; each test has its own cwd, so files a run writes are not seen by the next test.
class DescribeCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // game is a pointer so the folder exists only between SetUpTestSuite and TearDownTestSuite,
    // which deletes it and resets it to nullptr.
    game = new TempDir;
    tools::ArchiveWriter w;
    tools::addSampleGame(w);
    ASSERT_TRUE(w.write(game->folder()));
  }
  static void TearDownTestSuite() {
    delete game;
    game = nullptr;
  }
  // kind is appended verbatim after the --game option, so it can carry several options or be
  // empty, as the malformed-argument test relies on.
  CommandResult describe(const std::string& kind) {
    return runCommand("cd " + cwd.path().string() + " && " + qorinviewPath() + " describe --game " +
                      game->path().string() + " " + kind);
  }
  static TempDir* game;
  TempDir cwd;
};
// Out-of-class definition of the static member, needed because it is not declared inline.
TempDir* DescribeCommand::game = nullptr;

// Race 1, sex 0, body type 1, tribe 1, face 1, hair 5 (bytes 0 to 6), face
// features 0x7F (byte 12), the rest 0.
const std::string kHumanHex = "01000100010105" + std::string(10, '0') + "7F" + std::string(26, '0');

TEST_F(DescribeCommand, Human) {
  // Slot overrides take the form slot=a:b:c and may come in any order (here 1, 0, 5); the output
  // lists slots in ascending order, with 2 to 4 falling back to e0000 models that are not loaded,
  // and 10 and 11 coming from the hex block.
  auto r = describe("--human " + kHumanHex + ",1=1:1:12,0=10:0:0,5=1:1:0");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The variant text for a slot with nothing set; the variants list has ten entries, one per slot
  // 0 to 9, and this string fills each slot without gear.
  const std::string v0 = "v:0000 decal:000 atr:03FF avfx:0000 ?:00";
  // The whole line is compared, so key order, number formatting such as 0 rather than 0.0, the
  // masks as unsigned 32-bit numbers and the single trailing newline are all fixed by this test.
  EXPECT_EQ(
      r.out,
      "{\"kind\": 1, \"ids\": {\"raceCode\": 101, \"hair\": 5, \"face\": 1, \"tail\": 0, \"modelRace\": [101, 101, 101, "
      "101, 101, 101, 0, 0, 0, 0]}, \"slots\": ["
      "{\"slot\": 0, \"model\": \"chara/equipment/e0010/model/c0101e0010_met.mdl\", \"loaded\": true, \"materials\": "
      "[\"chara/equipment/e0010/material/v0001/mt_c0101e0010_met_a.mtrl\", "
      "\"chara/human/c0101/obj/body/b0001/material/mt_c0101b0001_a.mtrl\"], \"attributeMask\": 4294966783, "
      "\"shapeMask\": 0, \"visible\": true}, "
      "{\"slot\": 1, \"model\": \"chara/equipment/e0001/model/c0101e0001_top.mdl\", \"loaded\": true, \"materials\": "
      "[\"chara/equipment/e0001/material/v0002/mt_c0101e0001_top_a.mtrl\", "
      "\"chara/human/c0101/obj/body/b0001/material/mt_c0101b0001_a.mtrl\"], \"attributeMask\": 4294941694, "
      "\"shapeMask\": 2, \"visible\": true}, "
      "{\"slot\": 2, \"model\": \"chara/equipment/e0000/model/c0101e0000_glv.mdl\", \"loaded\": false, \"materials\": "
      "[], \"attributeMask\": 4294967295, \"shapeMask\": 0, \"visible\": true}, "
      "{\"slot\": 3, \"model\": \"chara/equipment/e0000/model/c0101e0000_dwn.mdl\", \"loaded\": false, \"materials\": "
      "[], \"attributeMask\": 4294967295, \"shapeMask\": 0, \"visible\": true}, "
      "{\"slot\": 4, \"model\": \"chara/equipment/e0000/model/c0101e0000_sho.mdl\", \"loaded\": false, \"materials\": "
      "[], \"attributeMask\": 4294967295, \"shapeMask\": 0, \"visible\": true}, "
      "{\"slot\": 5, \"model\": \"chara/accessory/a0001/model/c0101a0001_ear.mdl\", \"loaded\": true, \"materials\": "
      "[\"chara/accessory/a0001/material/v0004/mt_c0101a0001_ear_a.mtrl\"], \"attributeMask\": 4294967295, "
      "\"shapeMask\": 0, \"visible\": true}, "
      "{\"slot\": 10, \"model\": \"chara/human/c0101/obj/hair/h0005/model/c0101h0005_hir.mdl\", \"loaded\": true, "
      "\"materials\": [\"chara/human/c0101/obj/hair/h0005/material/v0001/mt_c0101h0005_hir_a.mtrl\"], "
      "\"attributeMask\": 4294967295, \"shapeMask\": 0, \"visible\": true}, "
      "{\"slot\": 11, \"model\": \"chara/human/c0101/obj/face/f0001/model/c0101f0001_fac.mdl\", \"loaded\": true, "
      "\"materials\": [\"chara/human/c0101/obj/face/f0001/material/mt_c0101f0001_fac_a.mtrl\", "
      "\"chara/human/c0101/obj/face/f0001/material/mt_c0101f0001_iri_a.mtrl\"], \"attributeMask\": 4294967295, "
      "\"shapeMask\": 0, \"visible\": true}], "
      "\"skeletons\": [{\"role\": \"base\", \"path\": \"chara/human/c0101/skeleton/base/b0001/skl_c0101b0001.sklb\", "
      "\"loaded\": true}, {\"role\": \"face\", \"path\": \"chara/human/c0101/skeleton/face/f0002/skl_c0101f0002.sklb\", "
      "\"loaded\": true}, {\"role\": \"hair\", \"path\": \"chara/human/c0101/skeleton/hair/h0005/skl_c0101h0005.sklb\", "
      "\"loaded\": true}, {\"role\": \"met\", \"path\": \"chara/human/c0101/skeleton/met/m0003/skl_c0101m0003.sklb\", "
      "\"loaded\": false}], "
      "\"animations\": [{\"path\": \"chara/human/c0101/animation/a0001/resident/idle.pap\", \"loaded\": true}, "
      "{\"path\": \"chara/human/c0101/animation/a0001/resident/missing.pap\", \"loaded\": false}, "
      "{\"path\": \"chara/human/c0101/animation/a0001/bt_common/emote/dance05_loop.pap\", \"loaded\": true}, "
      "{\"path\": \"chara/human/c0101/animation/a0001/bt_common/emote/dance01_loop.pap\", \"loaded\": false}, "
      "{\"path\": \"chara/human/c0101/animation/a0001/bt_common/emote/dance_pellimar_loop.pap\", \"loaded\": false}], "
      "\"variants\": [\"v:0001 decal:003 atr:01FF avfx:0000 ?:11\", \"v:0002 decal:000 atr:03FE avfx:0000 ?:00\", \"" +
          v0 + "\", \"" + v0 + "\", \"" + v0 + "\", \"v:0004 decal:000 atr:03FF avfx:0000 ?:00\", \"" + v0 + "\", \"" +
          v0 + "\", \"" + v0 + "\", \"" + v0 +
          "\"], "
          "\"bounds\": {\"min\": [-0.5, 0, -0.5, 1], \"max\": [0.5, 2.1, 0.5, 1]}, \"eqpFlags\": \"310F3F0F3F7F2000\"}\n");
}

TEST_F(DescribeCommand, OtherKinds) {
  // A monster output has one slot, one skeleton and one animation, and neither the ids object nor
  // eqpFlags.
  auto r = describe("--monster 1:1:1:5");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"kind\": 3, \"slots\": [{\"slot\": 0, \"model\": \"chara/monster/m0001/obj/body/b0001/model/m0001b0001.mdl\", "
            "\"loaded\": true, \"materials\": [\"chara/monster/m0001/obj/body/b0001/material/v0002/mt_m0001b0001_a.mtrl\"], "
            "\"attributeMask\": 4294966273, \"shapeMask\": 0, \"visible\": true}], "
            "\"skeletons\": [{\"role\": \"base\", \"path\": \"chara/monster/m0001/skeleton/base/b0001/skl_m0001b0001.sklb\", "
            "\"loaded\": true}], \"animations\": [{\"path\": \"chara/monster/m0001/animation/a0001/resident/idle.pap\", "
            "\"loaded\": true}], \"variants\": [\"v:0002 decal:001 atr:0001 avfx:0000 ?:00\"], "
            "\"bounds\": {\"min\": [-2, 0, -3, 1], \"max\": [2, 4, 3, 1]}}\n");

  // Only fragments are checked for the weapon, through find, so fields outside them may change
  // without breaking this test.
  r = describe("--weapon 301:1:0");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("{\"kind\": 4, \"slots\": [{\"slot\": 0, \"model\": "
                       "\"chara/weapon/w0301/obj/body/b0001/model/w0301b0001.mdl\", \"loaded\": true, \"materials\": "
                       "[\"chara/weapon/w0301/obj/body/b0001/material/v0001/mt_w0301b0001_a.mtrl\"]"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"animations\": [{\"path\": \"chara/weapon/w0301/animation/a0001/wp_common/resident/weapon.pap\", "
                       "\"loaded\": true}], \"variants\": [\"v:0000 decal:000 atr:03FF avfx:0000 ?:00\"]"),
            std::string::npos)
      << r.out;
  // As with the monster, a weapon's output has no eqpFlags key.
  EXPECT_EQ(r.out.find("eqpFlags"), std::string::npos);

  r = describe("--demihuman 1,1=1:1:0");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // rfind with position 0 is a starts-with test: the output must open with kind 2 and slot 0's
  // model, which is not loaded.
  EXPECT_EQ(r.out.rfind("{\"kind\": 2, \"slots\": [{\"slot\": 0, \"model\": "
                        "\"chara/demihuman/d0001/obj/equipment/e0000/model/d0001e0000_met.mdl\", \"loaded\": false",
                        0),
            0u)
      << r.out;
  // The second variant entry differs from the default one and follows the slot 1 override given on
  // the command line.
  EXPECT_NE(r.out.find("\"variants\": [\"v:0000 decal:000 atr:03FF avfx:0000 ?:00\", "
                       "\"v:0003 decal:000 atr:03F0 avfx:0000 ?:00\", "),
            std::string::npos)
      << r.out;
  // The description is a single line ending in one newline.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

// Each argument set must exit 1 with empty stdout; only that stderr is non-empty is checked, not
// what it says.
TEST_F(DescribeCommand, MalformedArgumentsExitWithAMessage) {
  // The limits exercised: exactly one kind, the full number of hex digits, hex only, human slots 0
  // to 9, demihuman slots 0 to 4, three values per slot, a monster variant in a byte, weapon ids
  // in 16 bits and no negatives.
  const char* kBad[] = {
      "",                                   // no kind
      "--monster 1:1:1 --weapon 1:1:1",     // two kinds
      "--human 0102",                       // too few digits
      "--human 0100010001010500000000007F000000000000000000000000zz",  // not hex
      "--human 0100010001010500000000007F00000000000000000000000000,10=1:1:1",  // slot past 9
      "--demihuman 1,5=1:1:1",              // slot past 4
      "--demihuman 1,1=1:1",                // a value missing
      "--monster 1:1",                      // no variant
      "--monster 1:1:256",                  // variant past a byte
      "--weapon 70000:1:1",                 // id past 16 bits
      "--weapon -1:1:1",
  };
  // Each case is a separate process run, so one failure does not affect the next, and the args are
  // streamed with each failure to show which case it was.
  for (const char* args : kBad) {
    auto r = describe(args);
    EXPECT_EQ(r.exitCode, 1) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_FALSE(r.err.empty()) << args;
  }
}

}  // namespace
}  // namespace qorin::test
