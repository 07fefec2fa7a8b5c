#pragma once

#include <QObject>

#include <functional>
#include <memory>

class XDisplay;
union _XEvent;

// The keyboard for the length of a drag that the program runs, wherever the focus is, as
// toolkits take it for their drags: Escape then ends the drag although another program has
// the keyboard focus. Does nothing where Qt does not draw through X, or while another
// program holds the keyboard.
class DragKeyboard : public QObject {
    Q_OBJECT

public:
    // Takes the keyboard until the object goes; `escape` runs, from the event loop, on every
    // press of Escape.
    explicit DragKeyboard(std::function<void()> escape, QObject* parent = nullptr);
    ~DragKeyboard() override;

private:
    void handle(_XEvent& event);

    std::function<void()> escape;
    std::unique_ptr<XDisplay> display;
    unsigned int escapeKey = 0;
};
