#pragma once

#include <QDialog>

// A small dialog: a title and a close button, at a fixed width and exactly as tall as its
// content. A window whose size cannot change is one no window manager offers to maximise
// or resize; most also honour the request for no minimise button.
class SmallDialog : public QDialog {
public:
    SmallDialog(int width, QWidget* parent);

protected:
    bool event(QEvent* event) override;

private:
    void fitHeight();
};
