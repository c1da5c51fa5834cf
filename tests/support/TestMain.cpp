#include <QApplication>

#include <gtest/gtest.h>

// One main for every test: widget tests need a QApplication, and the others do
// not mind one. Qt takes its own arguments (-platform offscreen) first.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
