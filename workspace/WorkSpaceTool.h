#pragma once
// What the workspace needs of a tool it makes current: the workspace it is bound to, the view
// tool it puts on the image window, its preparation, and whether it wants the window's base
// image. The tools themselves derive from it.

#include <QImage>
#include <QObject>
#include <QPointer>

namespace Zenfa::DataView {
class ImageWindow;
}

namespace Zenfa::Document {

class WorkSpace;

class WorkSpaceTool : public QObject {
    Q_OBJECT
public:
    explicit WorkSpaceTool(QObject* parent = nullptr) : QObject(parent) {}
    ~WorkSpaceTool() override;

    // Whether the tool is prepared for a window; Setup prepares it.
    virtual bool IsReady() const { return true; }
    virtual void Setup() {}
    // Non-zero when the tool wants the window's base image.
    virtual int WantsBaseImage() const { return 0; }
    virtual void SetBaseImage(const QImage&) {}

    // Kept by the workspace; each cleared when its object goes away first.
    QPointer<WorkSpace> BoundWorkSpace;
    // The object put on the image window while the tool is current; may be null.
    QPointer<QObject> ViewTool;
    // The window the view tool sits on.
    QPointer<DataView::ImageWindow> Window;
};

} // namespace Zenfa::Document
