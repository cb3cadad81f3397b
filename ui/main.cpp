#include "fmr1.h"
#include "messages.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    orvane::ui::Messages messages;
    orvane::ui::AppContext context = orvane::ui::DefaultContext(messages);
    auto* window = new orvane::ui::Fmr1(context);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}
