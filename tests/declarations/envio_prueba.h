#pragma once
// What the tests of the editor's liquidation and submission commands share: a declaration store,
// the loopback data service, the main window's recorded lists, the scripted request runner and
// the message boxes, and the customs answers they script.

#include "pluvexdec_fixture.h"

#include "dm_Globales.h"
#include "ejecutor_guionado.h"
#include "escenario_simulado.h"
#include "frm_Declaracion.h"
#include "listas_prueba.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

namespace qbxtest {

inline const QString kCero = QStringLiteral("0");
inline const QString kPendiente = QStringLiteral("-2");

// A liquidation answer: totals, one global tax, the items named by `numeros` (each with a
// customs value of 100 times its number and one tax) and one message.
inline TDatDecResp respuestaLiquidacion(double pagar, double garantizar, const QList<int>& numeros = {1}) {
    TDatDecResp r;
    r.SetidDeclaracionRegistrada(QStringLiteral("REG-1"));
    r.SetnroPreimpreso(QStringLiteral("PRE-55"));
    r.cotDivFactura = 24.75;
    TLiqDec liq;
    liq.totalAPagarLiq = pagar;
    liq.totalAGarantizarLiq = garantizar;
    liq.SetexternalAppLiqId(QStringLiteral("LIQ-9"));
    TTribDec t;
    t.Setconcepto(QStringLiteral("DAI"));
    t.SettipoObligacion(QStringLiteral("P"));
    t.importe = pagar;
    liq.SetTributos({t});
    r.Liquidacion = liq;
    QList<TItemDec> items;
    for (int n : numeros) {
        TItemDec item;
        item.nroItem = n;
        TLiqItemDec li;
        li.valorAduana = 100.0 * n;
        TItemTribDec ti;
        ti.Setconcepto(QStringLiteral("ISV"));
        ti.importe = n;
        li.SetTributos({ti});
        item.Liquidacion = li;
        items << item;
    }
    r.SetItems(items);
    TMensajeDec m;
    m.nroItem = 1;
    m.Setdescripcion(QStringLiteral("Liquidación calculada"));
    r.SetMensajes({m});
    return r;
}

inline TRespuestaDec respuestaDec(const TDatDecResp& resp) {
    TRespuestaDec r;
    r.fechaHoraTrn = QStringLiteral("2026-12-19 08:00:00");
    r.nroTransaccion = QStringLiteral("4411");
    r.texto = QStringLiteral("Procesado");
    r.DatDecResp = resp;
    return r;
}

inline TMensajeError errorAduana() {
    TMensajeError m;
    m.codError = QStringLiteral("E-17");
    m.descripcion = QStringLiteral("Falta el documento 002");
    m.refAdicional = QStringLiteral("Item 1");
    return m;
}

inline QJsonObject jsonDeclaracionEnviada(const QJsonObject& peticion) {
    const QJsonObject cuerpo = QJsonDocument::fromJson(peticion.value("cuerpo").toString().toUtf8()).object();
    return QJsonDocument::fromJson(cuerpo.value("Json").toString().toUtf8()).object();
}

// One test's world. The data service is set up only when the loopback fake runs.
struct EntornoEnvio {
    PluvexDecFixture f;
    std::unique_ptr<EscenarioSimulado> e;
    Listas listas;
    EjecutorGuionado ejecutor;
    qbx::MessageScript cajas;
    TdmGlobales& g = globalesDePrueba();

    explicit EntornoEnvio(bool conServicio) {
        g.setActualizadorListas(&listas);
        g.CotDivisa = 0;
        g.UserId = 10512; // above 9998: no customs password is asked for the declarant
        if (conServicio) {
            e = std::make_unique<EscenarioSimulado>();
            g.setServidoresQORVA({e->Base()});
            g.setServerUri(e->Base());
            g.UserIdQorvix = 10077;
            g.PassQorvix = QStringLiteral("q");
            g.PassDuxel = QStringLiteral("d");
            g.SiemprePedirClave = false;
            g.setvToken(QStringLiteral("T0"));
        } else {
            ejecutor.setReenviaSinGuion(false);
        }
    }
    ~EntornoEnvio() { g.setActualizadorListas(nullptr); }

    TfrmDeclaracion::TModulos modulos() {
        TfrmDeclaracion::TModulos m{g, catalogoDePrueba(), *f.dat, *f.dec};
        m.Ejecutor = &ejecutor;
        return m;
    }

    // A registered declaration stored as version "0"; its key.
    std::pair<int, int> registrada(const QString& idRegistro = QStringLiteral("REG-1")) {
        TDatDec dec = datDecCompleta(2);
        dec.IdRegistro = idRegistro;
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        return {fila->AnioId, fila->NroId};
    }

    // The pending rectification copy "-2" of kind `tipo` (12-14), with its own comment.
    void rectificacion(int anio, int nro, int tipo) {
        TDatDec copia = *f.dec->LeeDeclaracion(anio, nro, true, kCero, false);
        copia.Caratula->Setcomentario(QStringLiteral("RECTIFICADA"));
        QVERIFY(f.dec->GuardaRectificacion(anio, nro, tipo, copia, QStringLiteral("motivo"), {}));
    }

    // The history of the declaration as "action|description" rows, oldest first.
    QStringList historico(int anio, int nro) {
        const QString lista =
            f.consulta(QStringLiteral("SELECT LIST(ACCION || '|' || DESCRICPION, '#') FROM "
                                      "(SELECT ACCION, DESCRICPION FROM DATDECH WHERE ANIOID = %1 AND NROID = %2 "
                                      "ORDER BY FECHAALTA)")
                           .arg(anio)
                           .arg(nro));
        return lista.isEmpty() ? QStringList() : lista.split(u'#');
    }
};

// The means-of-payment codes the payment defaults choose.
inline void conMediosPago(TfrmDeclaracion& forma) {
    for (TComboCodigos* c : {forma.cbMedioPago, forma.cbMedioPago2}) {
        c->Limpia();
        c->AgregaFila(QString(), QString());
        c->AgregaFila(QStringLiteral("PB"), QStringLiteral("PAGO BANCARIO"));
        c->AgregaFila(QStringLiteral("GB"), QStringLiteral("GARANTIA BANCARIA"));
    }
}

} // namespace qbxtest
