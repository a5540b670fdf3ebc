#include "programend.h"

#include <QCoreApplication>
#include <QFile>

#include "resultfile.h"

namespace ui {

namespace {

std::function<void()> &endHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

void deleteResultFile()
{
    QFile::remove(QString::fromLatin1(calc::kResultFileName));
}

void leaveProgram()
{
    deleteResultFile();
    if (endHandler()) {
        endHandler()();
    } else {
        QCoreApplication::exit(0);
    }
}

void setProgramEndHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

} // namespace ui
