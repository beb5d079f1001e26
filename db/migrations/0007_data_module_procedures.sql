-- The procedures behind the data module's shared datasets: dashboard counts, number generators,
-- buyer fee, bid clearing, bidder and paddle registration, the tow repossession copy, and the
-- exception-event package. OUT parameters carry the names the client reads them by.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.tn_stats: its current text is db/routines/quendrix/tn_stats.sql
-- Routine quendrix.pl_get_next_ctrl_num: its current text is db/routines/quendrix/pl_get_next_ctrl_num.sql
-- Routine quendrix.pl_get_next_check_num: its current text is db/routines/quendrix/pl_get_next_check_num.sql
-- Routine quendrix.pl_get_next_wire_num: its current text is db/routines/quendrix/pl_get_next_wire_num.sql
-- Routine quendrix.usp_pl_calculate_buyer_fee: its current text is db/routines/quendrix/usp_pl_calculate_buyer_fee.sql
-- Routine quendrix.usp_pl_clear_bid: its current text is db/routines/quendrix/usp_pl_clear_bid.sql
-- Routine quendrix.pl_auction_register_bidder: its current text is db/routines/quendrix/pl_auction_register_bidder.sql
-- Routine quendrix.pl_auction_register_paddle: its current text is db/routines/quendrix/pl_auction_register_paddle.sql
-- Routine quendrix.pl_tow_repossession: its current text is db/routines/quendrix/pl_tow_repossession.sql

-- The exception-event package. Each LOG_ procedure writes one row naming the event (the
-- procedure's name without LOG_), its ids and texts, the application user and pool of the
-- session (the settings zelto.user_id and zelto.pool_id that the server sets) and the time.
-- They run with the owner's rights: sessions cannot write the log any other way.
CREATE SCHEMA pkg_pl_except_event;
GRANT USAGE ON SCHEMA pkg_pl_except_event TO zelto_user, zelto_admin;
-- Routine pkg_pl_except_event.session_number: dropped by a later migration
-- Routine pkg_pl_except_event.write_event: its current text is db/routines/pkg_pl_except_event/write_event.sql
-- Routine pkg_pl_except_event.log_delete_car: its current text is db/routines/pkg_pl_except_event/log_delete_car.sql
-- Routine pkg_pl_except_event.log_delete_check: its current text is db/routines/pkg_pl_except_event/log_delete_check.sql
-- Routine pkg_pl_except_event.log_delete_buyerpayment: its current text is db/routines/pkg_pl_except_event/log_delete_buyerpayment.sql
-- Routine pkg_pl_except_event.log_change_buyerfees: its current text is db/routines/pkg_pl_except_event/log_change_buyerfees.sql
-- Routine pkg_pl_except_event.log_report_run: its current text is db/routines/pkg_pl_except_event/log_report_run.sql
-- Routine pkg_pl_except_event.log_close_car: its current text is db/routines/pkg_pl_except_event/log_close_car.sql
-- Routine pkg_pl_except_event.log_unclose_car: its current text is db/routines/pkg_pl_except_event/log_unclose_car.sql
-- Routine pkg_pl_except_event.log_moveofflot_car: its current text is db/routines/pkg_pl_except_event/log_moveofflot_car.sql
-- Routine pkg_pl_except_event.log_download_cardocs: its current text is db/routines/pkg_pl_except_event/log_download_cardocs.sql
-- Routine pkg_pl_except_event.log_clear_buyerpayment: its current text is db/routines/pkg_pl_except_event/log_clear_buyerpayment.sql
-- Routine pkg_pl_except_event.log_removecar_oa_buyerpayment: its current text is db/routines/pkg_pl_except_event/log_removecar_oa_buyerpayment.sql
-- Routine pkg_pl_except_event.log_removecar_ar_buyerpayment: its current text is db/routines/pkg_pl_except_event/log_removecar_ar_buyerpayment.sql
-- Routine pkg_pl_except_event.log_delete_ar_charge: its current text is db/routines/pkg_pl_except_event/log_delete_ar_charge.sql
-- Routine pkg_pl_except_event.log_delete_ar_payment: its current text is db/routines/pkg_pl_except_event/log_delete_ar_payment.sql
-- Routine pkg_pl_except_event.log_rejectfee_buyerpayment: its current text is db/routines/pkg_pl_except_event/log_rejectfee_buyerpayment.sql
