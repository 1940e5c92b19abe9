#pragma once
// The command line of vestiform-scene, callable in-process by the tests.
//
//   vestiform-scene [--size WxH] [--kind cloth|sphere|both] [--depth 8|16] [--gray] FOLDER
//       writes FOLDER/scene.png and FOLDER/mask.png (the folder is created when missing)
//   vestiform-scene --side-by-side BEFORE AFTER OUT
//       writes OUT: BEFORE and AFTER beside each other, as 8-bit RGB PNG
//
// Exit status: 0 done, 1 an image could not be read or written, 2 a usage error.

#include <QStringList>

// `args` without the program's name.
int sceneToolMain(const QStringList& args);
