#pragma once

#include "PreviewContent.h"
#include "ShelfItem.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

class FittedPicture;
class QAbstractScrollArea;
class QLabel;
class QVBoxLayout;
class Store;

// The preview window: one file at a time, a picture, a PDF's pages, the beginning of a text
// file or a folder's entries, otherwise its icon, name, size and type with an Open button.
// Left and Right step through the list it was opened with; Space or Escape closes it. Files
// are read on worker threads, so a large one never holds up the shelf.
class Preview : public QWidget {
    Q_OBJECT

public:
    explicit Preview(Store& store, QWidget* parent = nullptr);
    ~Preview() override;

    // Shows `path` among the file items of `listed`, in their order: the items a shelf view
    // displays, so stepping passes over what a search hides.
    void quickLook(const QString& path, const QList<ShelfItem>& listed);
    // Shows `path` and steps through `paths`; `path` alone when `paths` does not hold it.
    void open(const QString& path, const QStringList& paths);

    const QStringList& list() const { return paths; }
    QString current() const;
    // Moves `by` places through the list, stopping at its ends.
    void step(int by);

signals:
    // The file now shown has been read and laid out (its pages may still be drawn).
    void contentShown(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void showContent(int generation, const PreviewContent& content);
    void showPage(int generation, int index, const QImage& page);
    void setContent(QWidget* content);
    QWidget* pagesView(const PreviewContent& content);
    QWidget* textView(const PreviewContent& content);
    QWidget* folderView(const PreviewContent& content);
    QWidget* aboutView();
    QWidget* withNote(QWidget* view, const QString& note);
    QAbstractScrollArea* scrolling() const;
    int pictureSide() const;
    int pageWidth() const;

    Store& store;
    QStringList paths;
    int index = -1;
    std::shared_ptr<std::atomic<int>> generation;
    QLabel* name;
    QLabel* position;
    QVBoxLayout* column;
    QWidget* content = nullptr;
    QList<FittedPicture*> pages;
};
