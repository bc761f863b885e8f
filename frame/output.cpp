/*
 * Keeps the whole output state in file-level variables: a capped memo, the cursor column, the bar,
 * the caption and one listener. WriteOutput edits a copy of the last line and commits it through
 * StoreLine at each line feed and at the text's end. A line feed only marks a new line as pending,
 * so a trailing newline adds no empty line until more text comes.
 */
#include "frame/output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

std::vector<std::string> memo;
uint64_t droppedLines = 0;
bool linePending = false;  // a line feed ended the last line; the next is not yet added
size_t outputColumn = 0;
int barPosition = 0;
bool barSmooth = false;
std::string caption;
std::string percentPrefix;
OutputListener listener = nullptr;

void Notify() {
  if (listener) listener();
}

// Writes the working line to the memo at a line feed or at the end of a call.
void StoreLine(const std::string& line, bool lineFeed) {
  // The pending line is created only when text or another line feed arrives; the oldest line is
  // dropped once the memo passes kMemoMaxLines.
  if (linePending && (!line.empty() || lineFeed)) {
    memo.emplace_back();
    if (memo.size() > static_cast<size_t>(kMemoMaxLines)) {
      memo.erase(memo.begin());
      ++droppedLines;
    }
    linePending = false;
  }
  if (!linePending) memo.back() = line;
  if (lineFeed) linePending = true;
}

}  // namespace

void WriteOutput(const char* text) {
  std::string line;
  if (memo.empty() || linePending) {
    linePending = true;
  } else {
    // Without a pending line feed, writing continues the last line from the remembered cursor
    // column.
    line = memo.back().substr(0, kMemoMaxColumns);
  }
  // The clamp keeps the cursor within the line actually copied.
  size_t cursor = std::min(outputColumn, line.size());

  for (const char* p = text ? text : "";; ++p) {
    const char c = *p;
    if (c == '\r') {
      cursor = 0;
    } else if (c == '\b') {
      if (cursor > 0) --cursor;
    } else if (c == '\n' || c == '\0') {
      const bool wasPending = linePending;
      StoreLine(line, c == '\n');
      if (c == '\n') {
        line.clear();
        cursor = 0;
      }
      // A pending empty line at the end changes nothing on screen.
      if (c == '\n' || !wasPending || !linePending) Notify();
      if (c == '\0') break;
    } else if (cursor < static_cast<size_t>(kMemoMaxColumns)) {
      if (cursor < line.size()) {
        line[cursor] = c;
      } else {
        line.push_back(c);
      }
      ++cursor;
    }
  }
  outputColumn = cursor;
}

void PrintOutput(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  WriteOutput(text);
}

void ShowPercent(int percent) {
  // Example: ShowPercent(-1) sets the bar to 0 and leaves only the prefix in the caption.
  barPosition = std::clamp(percent, 0, 100);
  caption = percentPrefix;
  if (percent >= 0) caption += std::to_string(percent) + "%";
  Notify();
}

void SetPercentCaptionPrefix(const std::string& prefix) { percentPrefix = prefix; }

const std::vector<std::string>& MemoLines() { return memo; }
uint64_t MemoDroppedLines() { return droppedLines; }
bool MemoLastLineComplete() { return linePending && !memo.empty(); }
int OutputCursorColumn() { return static_cast<int>(outputColumn); }

int BarPosition() { return barPosition; }

void SetBarPosition(int position) {
  barPosition = std::clamp(position, 0, 100);
  Notify();
}

bool BarSmooth() { return barSmooth; }

void SetBarSmooth(bool smooth) {
  barSmooth = smooth;
  Notify();
}

const std::string& WindowCaption() { return caption; }

void SetWindowCaption(const std::string& text) {
  caption = text;
  Notify();
}

void SetOutputListener(OutputListener l) { listener = l; }

void ResetOutput() {
  memo.clear();
  droppedLines = 0;
  linePending = false;
  outputColumn = 0;
  barPosition = 0;
  barSmooth = false;
}
