#pragma once

#include <QString>

class QWidget;

// What `tessaly-host edit` opens when it is given no file, as a desktop entry
// or a launcher starts it: the platform's file dialog, in which the user picks
// a menu (.orv) or names a new one. Empty when the user cancels.
QString AskForMenuFile(QWidget* parent = nullptr);

// The object name of that dialog, for tests that drive it.
inline constexpr char16_t menuFileDialogName[] = u"menuFileDialog";
