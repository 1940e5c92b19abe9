#pragma once
// The preview of the current texture as the engine will lay it: scaled, turned and mirrored about
// the widget's centre and clipped to it. A texture larger than the widget can be dragged to see
// its other parts. A double-click asks for the texture library or opens the file dialog.

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

class TexturePrew : public QWidget {
    Q_OBJECT

public:
    explicit TexturePrew(QWidget* parent = nullptr);
    ~TexturePrew() override;

    // Takes an image decoded elsewhere; an empty url takes the image's "Url" text.
    void setTexture(const QImage& texture, const QString& textureUrl);
    // Loads a texture file; an empty path asks for one with the file dialog.
    bool loadTexture(const QString& path);

    const QImage& textureImage() const { return image; }
    const QString& textureUrl() const { return url; }
    const QString& lastFileName() const { return lastFile; }
    // Where the next file dialog starts.
    void setLastFileName(const QString& path) { lastFile = path; }
    int mirrorValue() const { return mirror; }
    QPointF panOffset() const { return QPointF(offsetX, offsetY); }
    bool canPanHorizontally() const { return canPanX; }
    bool canPanVertically() const { return canPanY; }

    bool pickFromLibrary = false;

public slots:
    void setMirror(int value);
    void setAngle(int degrees);
    void setScale(int percent);

signals:
    void mouseDblClickEvent();
    void imageChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Half of the transformed texture's overhang over the widget on each axis.
    QPointF panLimits() const;
    void updatePanLimits();
    void textureReplaced();

    QImage image;
    QString url;
    QString lastFile;
    int mirror = 0;
    int angle = 0;
    int scale = 100;
    double offsetX = 0;
    double offsetY = 0;
    bool canPanX = false;
    bool canPanY = false;
    bool dragging = false;
    QPoint pressPoint;
    QPointF offsetAtPress;
};
