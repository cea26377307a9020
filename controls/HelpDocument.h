#pragma once

#include <QString>

#include <functional>

class QWidget;

// The manual beside a module file: its extension (".qvx64", ".qvx", ".uqvx")
// made ".pdf", wherever it occurs in the path.
QString HelpDocumentPathFor(const QString& modulePath);
// The manual beside this module.
QString HelpDocumentPath();

// Opens the manual beside the module (the Help button of either page). When
// it cannot be shown, because it is not there or no program opens PDF files,
// a message over `owner` says so and where the manual is.
void OpenHelpDocument(QWidget* owner = nullptr);
// The same for a manual at `path`.
void OpenHelpDocumentAt(const QString& path, QWidget* owner);

// What shows the manual: false when it certainly could not. The desktop's by
// default (xdg-open, whose failure after it started is reported too); tests
// replace it. A null opener restores the desktop's. Returns the previous one.
using HelpDocumentOpener = std::function<bool(const QString& path)>;
HelpDocumentOpener SetHelpDocumentOpener(HelpDocumentOpener opener);

// The object name of the message that says the manual could not be shown.
inline constexpr char helpMessageName[] = "helpDocumentMessage";
