#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <QUuid>

#include <optional>

// The thumbnails of the items, made once per item off the main thread and remembered,
// also when none could be made, so drawing a row never waits and never asks twice. The
// pixel size of a picture is read there too: reading picture headers while drawing would
// hold up scrolling.
class ThumbCache : public QObject {
    Q_OBJECT

public:
    struct Thumbnail {
        // Null when none could be made.
        QImage image;
        // Pictures only: the stored width and height, when the header could be read.
        std::optional<QSize> pixelSize;
    };

    explicit ThumbCache(QObject* parent = nullptr);
    ~ThumbCache() override;

    static ThumbCache& shared();

    // Nothing when not made yet.
    std::optional<Thumbnail> cached(const QUuid& id) const;
    // Starts making the item's thumbnail for a box of `side` points at `scale` device pixels
    // per point, unless it is remembered or already being made; `ready` follows.
    void make(const QUuid& id, const QString& path, double side, double scale, bool picture);
    // Waits until every thumbnail under way is made; for tests and measurements.
    void waitForDone();

    // The file's thumbnail, bounded to a box of `pixels`: pictures cover the box, other files
    // fit inside it. The desktop's thumbnail cache is read first, and what is made here is
    // written to it. Runs on any thread.
    static std::optional<QImage> produce(const QString& path, int pixels, bool picture);
    // The first page of a PDF document, fitting a box of `pixels`.
    static std::optional<QImage> firstPage(const QString& path, int pixels);

signals:
    void ready(const QUuid& id);

private:
    static std::optional<QImage> made(const QString& path, int pixels, bool picture);
    void store(const QUuid& id, const Thumbnail& made);

    QCache<QUuid, Thumbnail> remembered;
    QSet<QUuid> underWay;
    QThreadPool pool;
    int requests = 0;
};
