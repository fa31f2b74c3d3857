// How a screen reader reads a name box of the line-up: its name, whether it is empty, and its
// whole text once when Tab or Shift+Tab brings the focus to it.
#pragma once

class QLineEdit;

namespace windows {

// Qt 6.4 reads a line edit with its last character cut off (its text attributes come as runs
// of no length, which Orca joins into a line one character short), tells of the select-all and
// the caret that the focus brings before the focus itself (so Orca takes the focus silently and
// says the selection on its own, or nothing at all for an empty box), and tells of the
// selection it drops on leaving a box (which Orca says as "Text unselected"). The box keeps its
// look and behaviour; only what a screen reader is told changes:
// - the text is one run of attributes, so it is read whole;
// - what the focus does to the text is told again after the focus, so that Orca reads it with
//   the focus and not before it;
// - a box without the focus keeps, for a screen reader, the selection it had when it lost it,
//   as other toolkits' text boxes do, until its text changes;
// - an empty box's description says that it is empty.
void makeNameBoxReadable(QLineEdit* box);

} // namespace windows
