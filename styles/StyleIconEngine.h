#pragma once
// The engine behind an icon made from a relative prefix: it remembers the resource folder and the
// interface scale it loaded under and reloads the state icon by itself when either has changed,
// so one icon follows a change of style or scale. Repaints under the same folder and scale read
// no file.

#include <QIcon>
#include <QIconEngine>
#include <QSize>
#include <QString>

namespace Zenfa::Style {

class StyleIconEngine : public QIconEngine {
public:
    StyleIconEngine(const QString& prefix, const QSize& size);
    ~StyleIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

    // The state icon as last loaded.
    const QIcon& icon() const { return loaded; }

private:
    StyleIconEngine(const StyleIconEngine& other) = default;
    void reloadIfStale();

    QString folder;
    QString relativePrefix;
    QIcon loaded;
    double loadedScale = 1.0;
    QSize requestSize;
};

} // namespace Zenfa::Style
