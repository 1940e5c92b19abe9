// The camera-file decoder process, which the RAW format starts beside the program
// (RawDecoderProcess.h, RawDecoderServer.h).

#include "formats/raw/RawDecoderServer.h"

int main(int argc, char** argv)
{
    return Zenfa::Document::FileFormat::ServeRawDecoding(argc, argv);
}
