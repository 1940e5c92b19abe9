#pragma once
// The script a scripted session plays in the product window: one command a line, words separated
// by blanks, a word with blanks in double quotes, "#" starting a comment line. "timeout SECONDS"
// sets how long each later step may take before the session fails (60 s at first); every other
// line is a step. The commands and their words:
//   wait loaded | wait idle         the host's image is shown / the window is usable again
//   click NAME, dblclick NAME       a left click / double click in the middle of the widget
//   drag NAME X1 Y1 X2 Y2           a left-button drag between two points of the widget
//   texture FOLDER/NAME             the archive entry chosen in the texture library panel
//   set NAME VALUE                  the value typed into the spin box of a parameter row
//   answer TEXT                     the next box or question answered with the button of this text
//                                   (read without its mnemonic mark and regardless of case)
//   answer-key return|escape        the next box or question closed with the key
//   answer-file PATH                the next file dialog answered with the path
//   grab NAME FILE                  the widget's picture written as PNG
//   close                           the window's close button

#include <string>
#include <vector>

namespace Session {

struct SessionStep {
    int line = 0;                   // in the script, from 1
    std::string text;               // the line as written, for messages
    std::string command;            // the first word
    std::vector<std::string> words; // the words after it
    int timeoutMs = 60000;
};

// False with the line and what is wrong in error; steps then holds the steps before that line.
bool parseSessionScript(const std::string& script, std::vector<SessionStep>& steps, std::string& error);

} // namespace Session
