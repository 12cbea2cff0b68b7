/*
 * Defines four archive builders as empty functions that add nothing.
 */
#include "tools/demo/DemoContent.h"
namespace qorin::demo {
void addCreatures(DemoArchive&) {}
void addRaceTables(DemoArchive&) {}
void addAnimations(DemoArchive&) {}
void addSheets(DemoArchive&) {}
}
