/*
 * Steps through the script with current_ as the position and done_ as the final stop. next() runs
 * lines in a row until one has to wait; that line returns false, and its timer or the tree
 * listener later advances current_ and calls next() again. An "until" keeps its condition in
 * until_ and is ended by whichever comes first, the condition or the timeout. The finished hook is
 * the single way out, with code 0 for a normal end and 1 for a failure. load() must precede
 * start().
 */
#include "automation/ScriptRunner.h"

#include "automation/Gestures.h"
#include "platform/NumberText.h"
#include "platform/display/TextField.h"

#include <limits>

#include <sstream>

namespace pupitre {

using namespace display;

ScriptRunner::ScriptRunner(Loop& loop, Stage& stage, Hooks hooks) : loop_(loop), stage_(stage), hooks_(std::move(hooks)) {}

ScriptRunner::~ScriptRunner() {
    // The listener captures this runner and is installed only during an "until", so it must not
    // stay on the stage after the runner.
    if (until_) stage_.setChangeListener(nullptr);
}

bool ScriptRunner::load(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
    return true;
}

// The first line is posted, not run here, so no hook is called before start() has returned.
void ScriptRunner::start() {
    current_ = 0;
    loop_.post([this] { next(); });
}

// Climbs from the element to the top of the tree and stops at the first hidden one; a null element
// counts as not visible.
bool ScriptRunner::effectivelyVisible(const Element* element) {
    for (const Element* e = element; e; e = e->parent())
        if (!e->visible()) return false;
    return element != nullptr;
}

void ScriptRunner::fail(const std::string& message) {
    if (done_) return;
    done_ = true;
    if (until_) stopWaiting();
    timer_.stop();
    std::string text = "script line " + std::to_string(current_ + 1) + " (" + lines_[current_] + "): " + message;
    if (hooks_.finished) hooks_.finished(1, text);
}

void ScriptRunner::next() {
    while (!done_ && current_ < lines_.size()) {
        const std::string& line = lines_[current_];
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            ++current_;
            continue;
        }
        // A line that waits returns false and calls next() again itself.
        if (!runLine(line.substr(first))) return;
        if (done_) return;
        ++current_;
    }
    // Running off the end of the script counts as success, just like "quit".
    if (!done_) {
        done_ = true;
        if (hooks_.finished) hooks_.finished(0, "");
    }
}

Element* ScriptRunner::element(const std::string& path) {
    Element* e = stage_.find(path);
    if (!e) fail("no element at path " + path);
    return e;
}

bool ScriptRunner::runLine(const std::string& line) {
    std::istringstream in(line);
    std::string command, path;
    in >> command;
    if (command == "quit") {
        done_ = true;
        if (hooks_.finished) hooks_.finished(0, "");
        return false;
    }
    if (command == "wait") {
        int ms = -1;
        in >> ms;
        if (ms < 0) {
            fail("wait needs a number of milliseconds");
            return false;
        }
        // runLine returns false for a wait, so next() has not moved on; the timer has to step past
        // this line before resuming.
        timer_ = loop_.singleShot(ms, [this] {
            ++current_;
            next();
        });
        return false;
    }
    in >> path;
    if (path.empty()) {
        fail(command + " needs an argument");
        return false;
    }
    if (command == "snapshot" || command == "dump") {
        auto& hook = command == "snapshot" ? hooks_.snapshot : hooks_.dump;
        // A hook that was not supplied counts as a failed write. fail() sets done_, so the return
        // below then stops the script.
        if (!hook || !hook(path)) fail("cannot write " + path);
        return !done_;
    }
    if (command == "until") {
        bool visible = false;
        int timeout = UntilDefaultTimeoutMs;
        std::string word;
        // The options may come in either order: "until a/b visible 500" and "until a/b 500
        // visible" both wait up to 500 ms for a visible element.
        while (in >> word) {
            if (word == "visible") visible = true;
            else timeout = NumberText::integer(word, 0, std::numeric_limits<int>::max()).value_or(UntilDefaultTimeoutMs);
        }
        until(path, visible, timeout);
        return false;
    }
    // The remaining commands act on an element, so the path is resolved before the command word is
    // checked; element() has already reported a failure when it returns null.
    Element* e = element(path);
    if (!e) return false;
    Gestures finger(stage_);
    if (command == "tap") {
        finger.tap(*e);
    } else if (command == "press") {
        finger.press(*e);
    } else if (command == "release") {
        finger.release(*e);
    } else if (command == "move") {
        finger.move(Gestures::centre(*e));
    } else if (command == "swipe") {
        std::string word;
        in >> word;
        Gestures::Direction direction;
        if (!Gestures::parseDirection(word, direction)) {
            fail("swipe needs left, right, up or down");
            return false;
        }
        finger.swipe(*e, direction);
    } else if (command == "type") {
        auto* field = dynamic_cast<TextField*>(e);
        if (!field || !field->editable()) {
            fail(path + " is not a text input");
            return false;
        }
        std::string text;
        // Takes the rest of the line with its inner spaces: "type a/b hello world" types "hello
        // world". With nothing after the path the text is empty, and the input is just cleared.
        std::getline(in >> std::ws, text);
        // Typing replaces what the input held.
        stage_.setFocus(field);
        // The starting size bounds the loop, so an input whose text does not shrink cannot hold
        // the script for ever. The emptiness test ends it sooner when one backspace removes more
        // than one unit of that size.
        for (std::size_t n = field->textContent().size(); n > 0 && !field->textContent().empty(); --n)
            stage_.keyBackspace();
        stage_.typeText(text);
    } else {
        fail("unknown command " + command);
        return false;
    }
    return true;
}

void ScriptRunner::until(const std::string& path, bool visible, int timeoutMs) {
    // Set before the first test, because untilHolds() reads the path and the visible flag from
    // here.
    until_ = Until{path, visible, loop_.nowMs()};
    // A condition that already holds goes on at once, without a timer or a listener.
    if (untilHolds()) {
        untilMet();
        return;
    }
    timer_ = loop_.singleShot(timeoutMs, [this] {
        // The message is formed before stopWaiting(), which empties until_.
        std::string what = until_->path + (until_->visible ? " not visible" : " not found") + " in time";
        stopWaiting();
        fail(what);
    });
    stage_.setChangeListener([this] { treeChanged(); });
}

// Visible means shown with something drawn: a button whose picture is still loading cannot be
// pressed yet.
bool ScriptRunner::untilHolds() const {
    // The element is looked up anew each time, since the tree may have replaced it between two
    // looks.
    Element* e = stage_.find(until_->path);
    return e && (!until_->visible || (effectivelyVisible(e) && !e->globalBounds().empty()));
}

// A change is told in the middle of the work that makes it: the look waits until that work is
// done, and one look serves every change made meanwhile.
void ScriptRunner::treeChanged() {
    if (lookPosted_) return;
    lookPosted_ = true;
    loop_.post(alive_.wrap([this] {
        // Lowered before the look, so that changes caused by the next script lines can post a look
        // of their own.
        lookPosted_ = false;
        // The timeout may have ended the wait between the post and this turn, hence the new test
        // of until_.
        if (until_ && !done_ && untilHolds()) untilMet();
    }));
}

void ScriptRunner::untilMet() {
    // The waiting time is taken first, as stopWaiting() discards the start time.
    std::int64_t waited = loop_.nowMs() - until_->since;
    stopWaiting();
    if (hooks_.log) hooks_.log("line " + std::to_string(current_ + 1) + ": " + lines_[current_] + ": " +
                               std::to_string(waited) + " ms");
    ++current_;
    next();
}

// Common end of a wait, met or not. The timer has to stop with it, because its callback reads
// until_, which is empty from here on.
void ScriptRunner::stopWaiting() {
    until_.reset();
    timer_.stop();
    stage_.setChangeListener(nullptr);
}

} // namespace pupitre
