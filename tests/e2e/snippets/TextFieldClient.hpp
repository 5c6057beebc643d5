#pragma once

// The text fields the snippet tests type into, each in a process of its own so that it is
// another X client, as the user's applications are: a Qt line edit or plain text editor
// (this binary started with "--text-field line|plain") or a GTK entry (gtk_field.py).
// Each prints its whole text, escaped on one line, after every change.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstring>

namespace qm::e2e {

inline void printFieldText(const QString& text)
{
    std::printf("TEXT %s\n", text.toUtf8().toPercentEncoding().constData());
    std::fflush(stdout);
}

inline int runTextField(int argc, char** argv)
{
    const bool plain = std::strcmp(argv[2], "plain") == 0;
    QApplication app(argc, argv);
    QWidget* field = nullptr;
    if (plain) {
        auto* editor = new QPlainTextEdit;
        QObject::connect(editor, &QPlainTextEdit::textChanged, [editor] { printFieldText(editor->toPlainText()); });
        field = editor;
    } else {
        auto* line = new QLineEdit;
        QObject::connect(line, &QLineEdit::textChanged, [](const QString& text) { printFieldText(text); });
        field = line;
    }
    field->setWindowTitle(QStringLiteral("QmTextField"));
    field->resize(420, 120);
    field->show();
    printFieldText(QString());
    return app.exec();
}

} // namespace qm::e2e
