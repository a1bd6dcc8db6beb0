#pragma once
// The door kit: everything a door includes to run one caller's visit on a BBS. A door's
// main() is runDoor with the door's own visit:
//
//   int main(int argc, char** argv) {
//     return quorvan::runDoor(argc, argv, [](quorvan::Session& session, const auto& words) {
//       quorvan::startDoor(session, words, quorvan::dropFileFormats());
//       ...  // displayText, inputLine ...
//       quorvan::endDoor(session, "Y");
//     });
//   }
#include "quorvan/door.h"
#include "quorvan/drop_files.h"
#include "quorvan/input.h"
#include "quorvan/output.h"
#include "quorvan/session.h"
