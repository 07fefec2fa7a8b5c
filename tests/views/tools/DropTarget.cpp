// A window that takes one drop and writes down what it got: the actions the source offered,
// then each format with its data, as JSON on standard output. It says "ready" once its
// window is on the screen. Usage: drop-target X Y WIDTH HEIGHT

#include <QApplication>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class DropTarget : public QWidget {
public:
    DropTarget()
    {
        setAcceptDrops(true);
        setWindowTitle(QStringLiteral("drop target"));
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }

    void dropEvent(QDropEvent* event) override
    {
        QJsonObject formats;
        for (const QString& format : event->mimeData()->formats())
            formats.insert(format, QString::fromUtf8(event->mimeData()->data(format)));
        const QJsonObject report {
            { QStringLiteral("copyOnly"), event->possibleActions() == Qt::CopyAction },
            { QStringLiteral("formats"), formats },
        };
        event->acceptProposedAction();
        std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        // The source hears that the drop is finished before this program goes.
        QTimer::singleShot(300, qApp, &QApplication::quit);
    }

    void showEvent(QShowEvent*) override
    {
        QTimer::singleShot(200, this, [] {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        });
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 5)
        return 2;
    DropTarget target;
    target.setGeometry(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    target.show();
    return app.exec();
}
