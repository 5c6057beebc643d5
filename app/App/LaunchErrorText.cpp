/*
 * Turns a launch error into a sentence in the UI language: the reason selects a text key, and the
 * error's subject and detail fill its placeholders.
 */
#include "app/App/LaunchErrorText.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm::LaunchErrorText {

namespace {

const char* keyOf(const LaunchError& error)
{
    using Reason = LaunchError::Reason;
    switch (error.reason) {
    case Reason::noSuchFile:
        return "ui.launch_error.no_such_file";
    case Reason::noSuchApplication:
        return "ui.launch_error.no_such_application";
    case Reason::notAnEntry:
        return "ui.launch_error.not_an_entry";
    case Reason::cannotStart:
        return "ui.launch_error.cannot_start";
    case Reason::notAProgram:
        return "ui.launch_error.not_a_program";
    case Reason::notAnAddress:
        return "ui.launch_error.not_an_address";
    case Reason::refused:
        // A refusal with a message, say "busy", takes the text that quotes it; with an empty one
        // it takes the plain text, so no blank quotation appears.
        return error.detail.isEmpty() ? "ui.launch_error.refused" : "ui.launch_error.refused_saying";
    case Reason::nothingShowsFolders:
        return "ui.launch_error.nothing_shows_folders";
    }
    // Reached only by a value outside the enumeration, which then reads as a plain refusal.
    return "ui.launch_error.refused";
}

} // namespace

QString describe(const LaunchError& error, const LocalizationManager& texts)
{
    return texts.string(QString::fromLatin1(keyOf(error)),
                        {{QStringLiteral("subject"), error.subject}, {QStringLiteral("detail"), error.detail}});
}

} // namespace qm::LaunchErrorText
