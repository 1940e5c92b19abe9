#pragma once
// The style of the texture archive's folder tree: folder pixmaps in place of the branch
// indicators, everything else as the application's style draws it.

#include <QCommonStyle>
#include <QPixmap>

namespace Zenfa::ZipViewer {

class cTreeStyle : public QCommonStyle {
public:
    // Needs the widget application object (pixmaps and styles exist only with it).
    cTreeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    QPixmap closedPixmap;
    QPixmap openPixmap;
};

} // namespace Zenfa::ZipViewer
