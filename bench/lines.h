/* The 25 fixed lines both baselines print in one write, about as long as
 * the lines of a default run. */
#ifndef TOLVEK_BENCH_LINES_H
#define TOLVEK_BENCH_LINES_H

static const char lines[] =
    "Abata.4821.cerneala\n" "lemnos.1177.Arcada\n" "Bucata.9032.ploaie\n" "zarzar.6410.Munte\n"
    "Ecou.2285.fereastra\n" "noptier.7716.Ciorba\n" "Gutui.3058.lanterna\n" "pieton.8843.Vioara\n"
    "Iarba.5127.cocostarc\n" "tulpina.1964.Mare\n" "Lacat.7390.pendula\n" "nisip.2671.Ochean\n"
    "Pasare.4509.hartie\n" "cireasa.8132.Roata\n" "Salcie.6287.umbrela\n" "pahar.3745.Tipar\n"
    "Urzica.1598.vapor\n" "castan.9276.Zambet\n" "Balaur.5813.fluier\n" "degetar.2340.Foc\n"
    "Mesteacan.7069.os\n" "fulger.4452.Hamac\n" "Cometa.8615.izvor\n" "jilt.3921.Lumanare\n"
    "Nor.6184.ogradinar\n";

#endif
