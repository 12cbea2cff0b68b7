// qorinview pose --game DIR SKLB [--pap PAP --anim NAME --time SECONDS]: the
// model-space transform of every bone of a skeleton, in its reference pose or
// posed by one animation entry at one time (mapper correction included).
#include <cstdio>
#include <memory>

#include "anim/AnimationPose.h"
#include "anim/CQorinAnimation.h"
#include "anim/CQorinSkeleton.h"
#include "anim/SkeletonPose.h"
#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"

namespace qorin::app {
namespace {

// Loads a skeleton, optionally one named entry of an animation file, poses the skeleton at the
// given time and prints one line per reference-pose bone: index, name, translation xyz, rotation
// xyzw and scale xyz, each with six decimals.
int runPose(const std::vector<std::string>& args) {
  CLI::App cli{"Print the model-space transform of every bone of a skeleton", "qorinview pose"};
  std::string game, sklb, pap, anim;
  float time = 0.0f;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  cli.add_option("SKLB", sklb, "game path of the skeleton (.sklb)")->required();
  auto* papOption = cli.add_option("--pap", pap, "game path of an animation file (.pap)");
  auto* animOption = cli.add_option("--anim", anim, "name of the animation entry in the .pap");
  auto* timeOption = cli.add_option("--time", time, "clock in seconds (default 0)");
  // --pap and --anim need each other and --time needs --pap, so a half-given animation or a time
  // without one is a parse error and never reaches the loaders.
  papOption->needs(animOption);
  animOption->needs(papOption);
  timeOption->needs(papOption);
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  if (!useGameFolderForRun(game)) return 1;

  CQorinSkeleton skeleton;
  skeleton.load(sklb);
  const hkaSkeleton* bones = skeleton.skeleton;
  // hasData alone is not enough: the bone table pointer is read below, so a null one also counts
  // as an unreadable skeleton.
  if (!skeleton.hasData() || !bones) {
    std::fprintf(stderr, "qorinview: cannot read skeleton %s\n", sklb.c_str());
    return 1;
  }

  std::unique_ptr<CQorinAnimation> animation;
  // Entry -1 with a null animation is what poseSkeleton gets when no --pap was given.
  int32_t entry = -1;
  if (!pap.empty()) {
    animation = std::make_unique<CQorinAnimation>();
    animation->load(pap);
    if (!animation->hasData()) {
      std::fprintf(stderr, "qorinview: cannot read animation %s\n", pap.c_str());
      return 1;
    }
    // A negative index from findEntry is treated as no entry of that name.
    entry = animation->findEntry(anim);
    if (entry < 0) {
      std::fprintf(stderr, "qorinview: no animation named %s in %s\n", anim.c_str(), pap.c_str());
      return 1;
    }
  }

  SkeletonPose pose;
  poseSkeleton(skeleton, animation.get(), entry, time, pose);
  // The loop counts reference-pose entries, not names, so a skeleton with fewer names than
  // reference bones still prints every bone.
  for (size_t b = 0; b < bones->referencePose.size(); ++b) {
    const BoneTransform& m = pose.getModelTransform(static_cast<uint32_t>(b));
    // A bone the name table does not reach still gets its line.
    const char* name = b < bones->bones.size() ? bones->bones[b].name.c_str() : "-";
    std::printf("%zu %s %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", b, name, m.translation.x, m.translation.y,
                m.translation.z, m.rotation.x, m.rotation.y, m.rotation.z, m.rotation.w, m.scale.x, m.scale.y,
                m.scale.z);
  }
  // A failed flush of stdout, such as a closed pipe, turns a finished listing into exit code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration registration{"pose", "print the posed bones of a skeleton", runPose};

}  // namespace
}  // namespace qorin::app
