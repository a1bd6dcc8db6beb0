#pragma once
// The door kit: everything a door includes to run one caller's visit on a BBS.
//
//   int main(int argc, char** argv) {
//     return quorvan::kit::run(argc, argv, {.title = "My Door", .program = "my_door"},
//                              [](quorvan::kit::Door& door) {
//                                door.say("Hello, " + door.callerFirstName() + ".");
//                                door.finish(quorvan::kit::Goodbye::kSay);
//                              });
//   }
#include "quorvan/colour.h"
#include "quorvan/door.h"
#include "quorvan/keypress.h"
#include "quorvan/run.h"
