/*
 * Shows one file of a list in a window and steps through the others with the arrow keys. load()
 * blanks the view and reads the file on a pool thread, which posts the content and then any PDF
 * pages back to the main thread. A shared counter ties these results together: each load, closing
 * and destruction raises it, and a result carrying an older number is dropped. Widgets are created
 * and changed on the main thread only.
 */
#include "Preview.h"

#include "Desktop.h"
#include "FileInfo.h"
#include "FittedPicture.h"
#include "PdfPages.h"
#include "StoreActions.h"
#include "TextStyle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {
constexpr int margin = 10;
constexpr int iconSide = 64;

// Runs `show` on the main thread if the preview still exists then.
template<typename Show>
void deliver(const QPointer<Preview>& preview, Show show)
{
    // The pointer is tested inside the queued call, on the main thread where the preview is also
    // destroyed, so it cannot vanish between the test and the use.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [preview, show] {
        if (preview)
            show(*preview);
    }, Qt::QueuedConnection);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(TextStyle::caption(parent->font()));
    label->setWordWrap(true);
    return label;
}
}

// A dialog of the window it is opened from, so the window manager keeps it above that
// window: the panel stays above all others and would hide the part of the preview it covers.
Preview::Preview(Store& store, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint)
    , store(store)
    , generation(std::make_shared<std::atomic<int>>(0))
    , name(new QLabel(this))
    , position(new QLabel(this))
    , column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("preview"));
    setWindowTitle(tr("Preview"));
    setFocusPolicy(Qt::StrongFocus);
    resize(560, 520);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    name->setObjectName(QStringLiteral("name"));
    name->setFont(TextStyle::headline(font()));
    // The name's own width is ignored, so a long file name cannot force the window wider.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    position->setObjectName(QStringLiteral("position"));
    position->setFont(TextStyle::caption(font()));
    header->addWidget(name, 1);
    header->addWidget(position);
    column->addLayout(header);
    // scrolling() calls through `content` without a test, so a blank widget stands there from the
    // start.
    setContent(new QWidget(this));
}

Preview::~Preview()
{
    // The worker shares ownership of the counter, so it can still read it after the preview is
    // gone and stop drawing pages.
    ++*generation;
}

void Preview::quickLook(const QString& path, const QList<ShelfItem>& listed)
{
    // Texts and links have no file, so only file items are found.
    open(path, StoreActions::urls(store, listed));
}

void Preview::open(const QString& path, const QStringList& list)
{
    // A path missing from the list is shown alone, so the index found next is always valid.
    paths = list.contains(path) ? list : QStringList { path };
    index = int(paths.indexOf(path));
    load();
    show();
    raise();
    activateWindow();
    setFocus();
}

QString Preview::current() const
{
    return index >= 0 && index < paths.size() ? paths[index] : QString();
}

void Preview::step(int by)
{
    const int next = std::clamp(index + by, 0, int(paths.size()) - 1);
    if (next == index || paths.isEmpty())
        return;
    index = next;
    load();
}

void Preview::load()
{
    // Raising the counter makes results still under way for the previous file outdated.
    const int wanted = ++*generation;
    const QString path = current();
    const QString fileName = QFileInfo(path).fileName();
    setWindowTitle(fileName);
    name->setText(fontMetrics().elidedText(fileName, Qt::ElideMiddle, std::max(80, width() - 120)));
    name->setToolTip(fileName);
    position->setText(paths.size() > 1 ? tr("%1 of %2").arg(index + 1).arg(paths.size()) : QString());
    // The page pointers must go before the widgets they point to are replaced; until new content
    // arrives the view stays blank.
    pages.clear();
    setContent(new QWidget(this));

    // Sizes are read here because the worker must not touch the widget.
    const int side = pictureSide();
    const int width = pageWidth();
    const QPointer<Preview> self(this);
    const std::shared_ptr<std::atomic<int>> now = generation;
    QThreadPool::globalInstance()->start([self, now, wanted, path, side, width] {
        const PreviewContent content = PreviewContent::read(path, side);
        // Posted before any page from the same thread to the same receiver, so showContent() has
        // built the sheets by the time showPage() looks for them.
        deliver(self, [wanted, content](Preview& preview) { preview.showContent(wanted, content); });
        if (content.kind != PreviewContent::Kind::Pages)
            return;
        const std::unique_ptr<PdfPages> pdf = PdfPages::open(path);
        // The counter is checked before each page, so at most the page being drawn is wasted after
        // the user moves on. A PDF that does not open yields no pages, and the blank sheets
        // remain.
        for (int page = 0; pdf && page < content.pageSizes.size() && *now == wanted; ++page) {
            const QImage image = pdf->page(page, width);
            deliver(self, [wanted, page, image](Preview& preview) { preview.showPage(wanted, page, image); });
        }
    });
}

void Preview::showContent(int wanted, const PreviewContent& read)
{
    // The file may have changed while this call waited in the queue; without the test an older,
    // slower read could replace the newer file's content.
    if (wanted != *generation)
        return;
    switch (read.kind) {
    case PreviewContent::Kind::Picture: {
        auto* picture = new FittedPicture(FittedPicture::Fit::Inside, read.picture.size(), this);
        picture->setImage(read.picture);
        setContent(picture);
        break;
    }
    case PreviewContent::Kind::Pages:
        setContent(pagesView(read));
        break;
    case PreviewContent::Kind::Text:
        setContent(textView(read));
        break;
    case PreviewContent::Kind::Folder:
        setContent(folderView(read));
        break;
    case PreviewContent::Kind::Other:
        setContent(aboutView());
        break;
    }
    // Sent once the new view is in place; an outdated read returns earlier and sends nothing.
    emit contentShown(current());
}

void Preview::showPage(int wanted, int page, const QImage& image)
{
    // The page number is the sheet's position in `pages`, so pagesView() must append the sheets in
    // page order.
    if (wanted == *generation && page < pages.size())
        pages[page]->setImage(image);
}

void Preview::setContent(QWidget* view)
{
    // Deleted later rather than at once, because the old view may still be handling an event.
    if (content)
        content->deleteLater();
    content = view;
    content->setObjectName(QStringLiteral("content"));
    column->addWidget(content, 1);
}

QWidget* Preview::pagesView(const PreviewContent& read)
{
    // Created without a parent; the scroll area takes ownership in setWidget().
    auto* sheets = new QWidget;
    auto* stack = new QVBoxLayout(sheets);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(8);
    for (const QSize& size : read.pageSizes) {
        auto* page = new FittedPicture(FittedPicture::Fit::Width, size.isEmpty() ? QSize(612, 792) : size, sheets);
        pages.append(page);
        stack->addWidget(page);
    }
    // With 100 pages of which 20 were read, %n is 100 and %1 is 20. %n also picks the plural form.
    if (read.cut)
        stack->addWidget(caption(tr("The first %1 of %n pages are shown.", nullptr, int(read.pageCount)).arg(read.pageSizes.size()), sheets));
    stack->addStretch(1);

    auto* scroller = new QScrollArea(this);
    scroller->setWidgetResizable(true);
    // The sheets follow the width of the view, so there is nothing to scroll sideways.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setBackgroundRole(QPalette::Dark);
    scroller->setWidget(sheets);
    return scroller;
}

QWidget* Preview::textView(const PreviewContent& read)
{
    auto* text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    // A click must not move the focus here, or the arrow keys would no longer step between files.
    text->setFocusPolicy(Qt::NoFocus);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(read.text);
    return read.cut ? withNote(text, tr("Only the beginning of the file is shown.")) : text;
}

QWidget* Preview::folderView(const PreviewContent& read)
{
    auto* list = new QListWidget(this);
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    const QString folder = current();
    // Each entry is copied, because the slash that marks a folder is cut off before display.
    for (QString entry : read.entries) {
        const bool isFolder = entry.endsWith(u'/');
        if (isFolder)
            entry.chop(1);
        // Passing the list as parent also appends the row. The icon needs the full path, as
        // entries are bare names.
        auto* row = new QListWidgetItem(Desktop::icon(folder + u'/' + entry), entry, list);
        row->setToolTip(entry);
    }
    // The list is empty here, so the note explains the blank space; this test comes before the one
    // for a shortened list.
    if (read.entries.isEmpty())
        return withNote(list, tr("The folder is empty."));
    return read.cut ? withNote(list, tr("The first %n entries are shown.", nullptr, int(read.entries.size()))) : list;
}

QWidget* Preview::aboutView()
{
    const QString path = current();
    const QFileInfo info(path);
    auto* about = new QWidget(this);
    auto* stack = new QVBoxLayout(about);
    stack->setSpacing(6);
    stack->addStretch(1);

    auto* icon = new QLabel(about);
    icon->setPixmap(Desktop::icon(path).pixmap(iconSide, iconSide));
    stack->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(info.fileName(), about);
    title->setFont(TextStyle::headline(font()));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    stack->addWidget(title);
    // A file removed since it was listed still gets this page, with a message in place of its
    // details and the button disabled.
    auto* details = caption(info.exists() ? FileInfo::sizeAndType(path) : tr("File not found"), about);
    details->setObjectName(QStringLiteral("details"));
    details->setAlignment(Qt::AlignCenter);
    stack->addWidget(details);

    auto* open = new QPushButton(tr("Open"), about);
    open->setObjectName(QStringLiteral("open"));
    open->setFocusPolicy(Qt::NoFocus);
    open->setEnabled(info.exists());
    // The path is captured, so the button opens the file described here whatever the index is by
    // then.
    connect(open, &QPushButton::clicked, this, [path] { Desktop::open(QUrl::fromLocalFile(path)); });
    stack->addSpacing(6);
    stack->addWidget(open, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    return about;
}

QWidget* Preview::withNote(QWidget* view, const QString& note)
{
    // The note's holder becomes the content in place of the view, which is why scrolling() also
    // searches among the children.
    auto* holder = new QWidget(this);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(view, 1);
    stack->addWidget(caption(note, holder));
    return holder;
}

QAbstractScrollArea* Preview::scrolling() const
{
    // Pages and unshortened texts are scroll areas themselves, while a view with a note sits
    // inside a holder. A picture has none, and the result is null.
    if (auto* scroller = qobject_cast<QAbstractScrollArea*>(content))
        return scroller;
    return content->findChild<QAbstractScrollArea*>();
}

int Preview::pictureSide() const
{
    const double pixels = std::max(width(), height()) * devicePixelRatioF();
    // A 560 by 520 window at a ratio of 1 asks for 1024, the lower bound; at a ratio of 2 it asks
    // for 1120. The upper bound limits the memory one picture takes.
    return std::clamp(int(pixels), 1024, 4096);
}

int Preview::pageWidth() const
{
    // The 16 matches the 8-pixel margins on both sides in pagesView(). A width of 560 with a
    // 14-pixel scroll bar at a ratio of 1 leaves 560 - 20 - 16 - 14 = 510, so pages are drawn at
    // about the size shown.
    const double pixels = (width() - 2 * margin - 16 - style()->pixelMetric(QStyle::PM_ScrollBarExtent)) * devicePixelRatioF();
    return std::max(400, int(pixels));
}

void Preview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // step() stops at either end of the list, so the key is used up there without loading the
        // file again.
        step(-1);
        return;
    case Qt::Key_Right:
        step(1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The content never takes the focus, so the keys above stay the window's.
        if (QAbstractScrollArea* scroller = scrolling()) {
            // The scroll bar handles these keys itself, which gives line, page and end jumps
            // without the content having the focus.
            QCoreApplication::sendEvent(scroller->verticalScrollBar(), event);
            return;
        }
        // With nothing to scroll, the key goes on to the default handling.
        break;
    }
    QWidget::keyPressEvent(event);
}

void Preview::closeEvent(QCloseEvent* event)
{
    // Pages still being drawn are no longer wanted, nor the memory of those drawn.
    ++*generation;
    // Emptied before the sheets are replaced, so no pointer to a deleted sheet is left. Opening
    // again loads the file afresh.
    pages.clear();
    setContent(new QWidget(this));
    QWidget::closeEvent(event);
}
