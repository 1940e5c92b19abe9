/*
 * Turns the text of a session script into a list of checked steps, stopping at the first bad line.
 * Each line is split into words, blank and comment lines are passed over, and a timeout line only
 * changes the limit that later steps copy. What remains is checked against a table of commands
 * before it becomes a step, so word counts and number ranges are settled before a step is played.
 */
#include "tools/session/SessionScript.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace Session {

namespace {

// Splits a line into words; a word in double quotes may hold blanks. False for an open quote.
bool splitWords(const std::string& line, std::vector<std::string>& words)
{
    // Quotes count only at the start of a word: a"b stays one word with its quote, while "a"b
    // gives the two words a and b. An empty pair of quotes gives an empty word.
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            word = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

bool integer(const std::string& text, long low, long high)
{
    // strtol would read an empty text as 0 and leave end on the terminator, so it would pass the
    // test below.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing characters such as 12px; errno catches numbers too large for
    // long, which strtol clamps.
    return *end == '\0' && errno == 0 && v >= low && v <= high;
}

struct Shape {
    const char* command;
    std::size_t words;
};

// The number is the exact count of words after the command; drag has 5, the name and four
// coordinates.
const Shape kShapes[] = {{"wait", 1},        {"click", 1}, {"dblclick", 1}, {"drag", 5},
                         {"texture", 1},     {"set", 2},   {"answer", 1},   {"answer-key", 1},
                         {"answer-file", 1}, {"grab", 2},  {"press", 2},    {"close", 0}};

// Empty when the words fit the command, else what is wrong.
std::string checkWords(const std::string& command, const std::vector<std::string>& w)
{
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
        if (command == s.command)
            shape = &s;
    if (!shape)
        return "unknown command " + command;
    // Must come before the checks below, which index w without testing its size.
    if (w.size() != shape->words)
        return command + " takes " + std::to_string(shape->words) + " words, not " + std::to_string(w.size());
    if (command == "wait" && w[0] != "loaded" && w[0] != "idle")
        return "wait for loaded or idle, not " + w[0];
    if (command == "answer-key" && w[0] != "return" && w[0] != "escape")
        return "answer-key takes return or escape, not " + w[0];
    if (command == "drag")
        for (std::size_t k = 1; k < 5; ++k)
            if (!integer(w[k], -100000, 100000))
                return "drag's point " + w[k] + " is not a whole number";
    if (command == "set" && !integer(w[1], -1000000, 1000000))
        return "set's value " + w[1] + " is not a whole number";
    if (command == "texture") {
        // The last slash divides the entry, so A/B/C passes, while /C and A/ are refused for an
        // empty side.
        const std::size_t slash = w[0].rfind('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == w[0].size())
            return "texture takes FOLDER/NAME, not " + w[0];
    }
    for (const std::string& word : w)
        if (word.empty())
            return command + " has an empty word";
    return {};
}

} // namespace

bool parseSessionScript(const std::string& script, std::vector<SessionStep>& steps, std::string& error)
{
    steps.clear();
    int timeoutMs = 60000;
    std::istringstream in(script);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words;
        const auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (!splitWords(line, words))
            return fail("a quote is not closed");
        // An empty quoted first word passes this test, as [0] of an empty string is the null
        // character, and then fails as an unknown command.
        if (words.empty() || words.front()[0] == '#')
            continue;
        const std::string command = words.front();
        words.erase(words.begin());
        if (command == "timeout") {
            if (words.size() != 1 || !integer(words[0], 1, 3600))
                return fail("timeout takes a whole number of seconds, 1 to 3600");
            // The range check above keeps the product at 3600000 or less, well within int.
            timeoutMs = std::atoi(words[0].c_str()) * 1000;
            continue;
        }
        const std::string wrong = checkWords(command, words);
        if (!wrong.empty())
            return fail(wrong);
        SessionStep step;
        step.line = number;
        step.text = line;
        // getline leaves the carriage return of a CRLF line in place, which would otherwise end up
        // in messages.
        while (!step.text.empty() && (step.text.back() == '\r' || step.text.back() == ' '))
            step.text.pop_back();
        step.command = command;
        step.words = words;
        step.timeoutMs = timeoutMs;
        steps.push_back(step);
    }
    error.clear();
    return true;
}

} // namespace Session
