#pragma once
// The legacy style: the platform's default style with horizontal sliders painted from five small
// skin images under ":/OldStyle/", and a few slider metrics taken from them. It is not one of the
// program's BaseStyle family: it has no interface scale, no custom colour roles and no shapes.

#include <QProxyStyle>

class QPixmap;

namespace Zenfa::Style {

class ZenfaOldStyle : public QProxyStyle {
    Q_OBJECT

public:
    ZenfaOldStyle();
    ~ZenfaOldStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& pos, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sc,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The skin image name (relative to the resource folder) from the application pixmap cache,
    // where it is kept under the bare name, else from the file; false, and nothing cached, when
    // the file cannot be loaded.
    virtual bool loadPixmap(const char* name, QPixmap* pixmap) const;
    virtual QString resourcePath() const;

private:
    // The image read from the file itself, bypassing the cache: a null pixmap when missing.
    QPixmap skinFromFile(const char* name) const;
};

} // namespace Zenfa::Style
