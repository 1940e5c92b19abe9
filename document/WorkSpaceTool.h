#pragma once
// What the workspace needs of a tool it makes current: the workspace it is bound to, the view
// tool it puts on the image window, its preparation, and whether it wants the window's base
// image. The tools themselves derive from it.

#include <QImage>
#include <QObject>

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

    // Kept by the workspace.
    WorkSpace* BoundWorkSpace = nullptr;
    // The object put on the image window while the tool is current; may be null.
    QObject* ViewTool = nullptr;
    // The window the view tool sits on.
    DataView::ImageWindow* Window = nullptr;
};

} // namespace Zenfa::Document
