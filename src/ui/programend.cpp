#include "programend.h"

#include <filesystem>
#include <system_error>

#include <QCoreApplication>

#include "resultfilelocation.h"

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
    std::error_code ignored;
    std::filesystem::remove(dialogs::resultFileLocation(), ignored);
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
