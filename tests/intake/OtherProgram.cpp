// Another program on the test's X server: it puts formats on the clipboard, or starts a drag
// of them when the pointer is pressed in its window. Each format is a name followed by its
// value; a value "@path" is the content of that file.
//   other_program clipboard|drag NAME VALUE [NAME VALUE]...
// It prints "ready" once the clipboard is owned or the window is shown, and for a drag
// "dragging" as the drag starts and "dropped" once it ended. It runs until it is ended.

#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>

#include <cstdio>

namespace {
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

QMimeData* formats(const QStringList& arguments)
{
    auto* data = new QMimeData;
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        const QString& value = arguments[i + 1];
        QByteArray bytes = value.toUtf8();
        if (value.startsWith(u'@')) {
            QFile file(value.mid(1));
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        data->setData(arguments[i], bytes);
    }
    return data;
}

class DragWindow : public QWindow {
public:
    explicit DragWindow(QStringList arguments)
        : arguments(std::move(arguments))
    {
        setGeometry(0, 0, 200, 200);
    }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (isExposed() && !shown) {
            shown = true;
            say("ready");
        }
    }

    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        drag->setMimeData(formats(arguments));
        say("dragging");
        drag->exec(Qt::CopyAction);
        // The target may still be reading the data, so the program stays until it is ended.
        say("dropped");
    }

private:
    QStringList arguments;
    bool shown = false;
};
}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QString mode = arguments.takeFirst();
    if (mode == QLatin1String("clipboard")) {
        QGuiApplication::clipboard()->setMimeData(formats(arguments));
        say("ready");
        return app.exec();
    }
    DragWindow window(arguments);
    window.show();
    return app.exec();
}
