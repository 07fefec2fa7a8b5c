/*
 * Answers drag events for a window: enter and move are accepted as proposed, while a drop is
 * accepted or refused by what `dropped` returns.
 */
#include "DropTaker.h"

#include <QDropEvent>

bool DropTaker::handle(QEvent* event) const
{
    switch (event->type()) {
    case QEvent::DragEnter:
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        move->acceptProposedAction();
        if (moved)
            moved(move->position());
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // `dropped` must be set before a drop arrives: unlike `moved`, it is called without a
        // check.
        const bool taken = dropped(*drop->mimeData());
        drop->setDropAction(Qt::CopyAction);
        drop->setAccepted(taken);
        return true;
    }
    default:
        return false;
    }
}
