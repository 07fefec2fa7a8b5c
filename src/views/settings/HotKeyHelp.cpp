/*
 * Shows one status line about the desktop's own Ctrl+Alt+D shortcut, with a button to add or
 * remove it when that applies. The constructor builds the shortcut's command with toggleCommand,
 * wires both buttons and ends in showState, which turns the shortcut's state into text and visible
 * buttons. Each click changes the shortcut and then runs showState again, so the widget shows the
 * state read back and not the one hoped for.
 */
#include "HotKeyHelp.h"

#include "TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

HotKeyHelp::HotKeyHelp(const QString& program, QWidget* parent)
    : QWidget(parent)
    , shortcut(QStringLiteral("Show or hide the Dovrel shelf"), QStringLiteral("<Control><Alt>d"), toggleCommand(program))
    , status(new QLabel(this))
    , add(new QPushButton(tr("Add the shortcut"), this))
    , remove(new QPushButton(tr("Remove"), this))
{
    setObjectName(QStringLiteral("hotKeyHelp"));
    status->setObjectName(QStringLiteral("hotKeyStatus"));
    status->setFont(TextStyle::smallCaption(font()));
    status->setWordWrap(true);
    // The status can quote another shortcut's name, which must not be read as markup.
    status->setTextFormat(Qt::PlainText);
    add->setObjectName(QStringLiteral("addShortcut"));
    remove->setObjectName(QStringLiteral("removeShortcut"));
    connect(add, &QPushButton::clicked, this, [this] {
        shortcut.set();
        showState();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        shortcut.remove();
        showState();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(status, 1, Qt::AlignVCenter);
    row->addWidget(add, 0, Qt::AlignVCenter);
    row->addWidget(remove, 0, Qt::AlignVCenter);
    showState();
}

// GNOME splits the command as a shell would; a path that needs it is quoted.
QString HotKeyHelp::toggleCommand(const QString& program)
{
    // A path of these characters alone needs no quotes. Otherwise it goes in single quotes, and
    // each single quote inside closes them, adds an escaped one and opens them again:
    // /opt/it's/dovrel becomes '/opt/it'\''s/dovrel'.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    const QString quoted = plain.match(program).hasMatch() ? program : QLatin1Char('\'') + QString(program).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
    return quoted + QStringLiteral(" toggle");
}

void HotKeyHelp::showState()
{
    // Read once, so the text and the buttons below agree.
    const GnomeShortcut::State state = shortcut.state();
    switch (state) {
    case GnomeShortcut::State::Free:
        status->setText(tr("This desktop passes Ctrl+Alt+D to Dovrel only while one of its windows is active. "
                                       "Add it to the desktop's own shortcuts to use it everywhere."));
        break;
    case GnomeShortcut::State::Set:
        status->setText(tr("Ctrl+Alt+D is set up in the desktop's shortcuts."));
        break;
    case GnomeShortcut::State::Taken:
        status->setText(tr("The desktop's shortcut \"%1\" already uses Ctrl+Alt+D. To use Dovrel's everywhere, bind "
                                       "the command \"dovrel toggle\" to other keys in the desktop's keyboard settings.")
                            .arg(shortcut.takenBy()));
        break;
    case GnomeShortcut::State::Unavailable:
        status->setText(tr("This desktop passes Ctrl+Alt+D to Dovrel only while one of its windows is active. To use it "
                                       "everywhere, bind the command \"dovrel toggle\" to Ctrl+Alt+D in the desktop's keyboard settings."));
        break;
    }
    // Taken and Unavailable leave both buttons hidden: the user has to go to the desktop's
    // settings.
    add->setVisible(state == GnomeShortcut::State::Free);
    remove->setVisible(state == GnomeShortcut::State::Set);
}
