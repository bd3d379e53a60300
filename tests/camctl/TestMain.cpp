#include <gtest/gtest.h>

#include <QApplication>

// One application object for every test: the panel tests need widgets and the font tests
// need the font database.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
