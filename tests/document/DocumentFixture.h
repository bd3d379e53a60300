#pragma once

#include "DocumentFakes.h"

#include "document/doc/OrdaneDoc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A width x height 24-bit picture of one colour.
std::unique_ptr<CPictureBuffer> Plain(int width, int height, QRgb color);

// A document wired to fakes of everything around it, with a folder for picture files.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes a width x height 24-bit picture of the given type and returns its path.
    QString MakePicture(const QString& name, int type, int width = 200, int height = 100);
    QString PathOf(const QString& name) const { return folder.filePath(name); }
    // Opens a picture through the template path and clears what opening recorded.
    void OpenFresh(const QString& path);
    // Pretends an image operation changed the picture, as the worker does.
    void FakeOperation();

    QTemporaryDir folder;
    CFakeStrip strip;
    CFakeView view;
    CFakeFrame frame;
    CFakePane pane;
    CFakeLiveView liveView;
    ::testing::NiceMock<MockPicturePrompt> prompt;
    CFakeMessageBoxes boxes;
    CFakeMailComposer mail;
    CFakeDragSource drag;
    CFakeOperationUi operationUi;
    QStringList recentFiles;
    std::unique_ptr<COrdaneDoc> doc;
};

// The English texts of the strings the document asks for.
QString EnglishString(int id);
