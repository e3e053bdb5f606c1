// A first tool on the library: reads the exchange file beside its executable, draws one line in
// pen colour 2 from the first indicated point to the second, and saves.
#include <string>

#include "gaibu/JwwGaibu.h"
#include "util/MyFunc.h"

int main() {
    MyFunc::LoadRegionalSeparators();  // numbers are written the user's way
    const std::u16string file = MyFunc::ExtractFilePath(MyFunc::ExeName()) + u"JWC_TEMP.TXT";
    JwwGaibu::TJGdata jg;              // the model at its defaults
    jg.OpenTempFile(file);             // what the host wrote beside the program
    if (!jg.IPoints[1].flg || !jg.IPoints[2].flg) return 0;  // no points: the file stays as it was
    jg.S_Init();                       // the writer starts afresh
    jg.S_Col(2, 0);                    // pen colour 2
    jg.S_Line(jg.IPoints[1].x, jg.IPoints[1].y, jg.IPoints[2].x, jg.IPoints[2].y);
    jg.SaveTempFile(file);             // the host carries out the commands
}
