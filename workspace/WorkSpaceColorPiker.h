#pragma once
// Colour picking from a workspace's image window: the colour under a screen point, read from the
// pyramid the window shows (the composite, or the working channel while one is shown).

#include "widgets/ColorPikerInterface.h"

namespace Zenfa::DataStorage {
class DataPyramid;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

class WorkSpace;

class WorkSpaceColorPiker : public Zenfa::GUI::ColorPikerInterface {
public:
    explicit WorkSpaceColorPiker(WorkSpace* workspace);
    ~WorkSpaceColorPiker() override;

    void EndPick() override;
    void BeginPick() override;
    bool IsOverImage(const QPoint& global) override;
    Zenfa::DataStorage::ColorExchange PickColor(const QPoint& global) override;

private:
    WorkSpace* workspace;
};

} // namespace Zenfa::Document
