#include <QCoreApplication>

// The process entry. The tray shell lands in a later step; until then it only
// starts and exits.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoor"));
    return 0;
}
