#include "app/app_main.h"

int main(int argc, char *argv[])
{
    return AppMain::run(argc, argv);
}
