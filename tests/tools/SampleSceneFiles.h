#pragma once
// The sample scene of the window's end-to-end tests as the host's files: a 240 x 160 picture and
// its selection mask.

#include "tools/scene/SceneDraw.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace vftest {

inline ::testing::AssertionResult writeSampleScene(const std::string& sceneFile, const std::string& maskFile)
{
    SceneOptions o;
    o.width = 240;
    o.height = 160;
    const SceneImages images = drawScene(o);
    if (!images.scene.save(QString::fromStdString(sceneFile)) ||
        !images.mask.save(QString::fromStdString(maskFile)))
        return ::testing::AssertionFailure()
               << "cannot write the sample scene " << sceneFile << " and " << maskFile;
    return ::testing::AssertionSuccess();
}

} // namespace vftest
